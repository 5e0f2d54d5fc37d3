#include "apps/player/web/WebImageLoader.h"

#include "net/http/HttpClient.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QRegularExpression>
#include <QSaveFile>
#include <functional>
#include <list>
#include <map>
#include <memory>

namespace lsn::player {

QString webImageFileName(qint32 id, const QString& extension)
{
    static const QRegularExpression allowed(QStringLiteral("^\\.[A-Za-z0-9]{1,5}$"));
    if (!allowed.match(extension).hasMatch())
        return {};
    return QString::number(id) + extension;
}

WebPicture decodeWebPicture(const QByteArray& bytes, bool animated)
{
    WebPicture picture;
    QBuffer source;
    source.setData(bytes);
    source.open(QIODevice::ReadOnly);
    QImageReader reader(&source);
    const QSize size = reader.size();
    // A header that claims a huge picture is refused before any pixel is
    // allocated for it.
    if (!size.isValid() || size.width() > WebImageLoader::kMaxSide ||
        size.height() > WebImageLoader::kMaxSide)
        return picture;
    const int most = animated ? WebImageLoader::kMaxFrames : 1;
    while (picture.frames.size() < most) {
        QImage frame = reader.read();
        if (frame.isNull())
            break;
        picture.frames.push_back(frame.convertToFormat(QImage::Format_ARGB32_Premultiplied));
        picture.delays.push_back(reader.nextImageDelay());
        if (!reader.canRead())
            break;
    }
    return picture;
}

namespace {

qint64 pictureBytes(const WebPicture& picture)
{
    qint64 bytes = 0;
    for (const QImage& frame : picture.frames)
        bytes += frame.sizeInBytes();
    return bytes;
}

} // namespace

// Lives on the loader's thread: everything below runs there.
class WebImageWorker : public QObject
{
public:
    WebImageWorker(WebImageLoader& owner, net::HttpSettings settings, QString folder, qint64 budget)
        : owner_(owner), settings_(std::move(settings)), folder_(std::move(folder)), budget_(budget)
    {}

    void fetchCached(qint32 id, const QString& extension, const QUrl& address, int tag)
    {
        const QString name = webImageFileName(id, extension);
        if (name.isEmpty()) {
            fail(tag, QStringLiteral("not a picture's name: %1").arg(extension));
            return;
        }
        const bool animated = extension.toUpper() == QStringLiteral(".GIF");
        if (auto kept = held_.find(name); kept != held_.end()) {
            // The most recently used goes to the back.
            order_.splice(order_.end(), order_, kept->second.place);
            emit owner_.ready(tag, kept->second.picture);
            return;
        }
        const QString path = QDir(folder_).filePath(name);
        if (QFile::exists(path)) {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly) && file.size() <= WebImageLoader::kMaxFileBytes) {
                deliver(tag, name, file.readAll(), animated);
                return;
            }
        }
        Waiting& waiting = waiting_[name];
        waiting.tags.push_back(tag);
        if (waiting.tags.size() > 1)
            return; // already on its way
        waiting.animated = animated;
        download(address, [this, name, path](bool ok, const QByteArray& bytes, const QString& why) {
            const Waiting done = waiting_[name];
            waiting_.erase(name);
            if (!ok) {
                for (int waiter : done.tags)
                    fail(waiter, why);
                return;
            }
            // Kept as it came, so the next class fetches it no more; written
            // whole or not at all, so a half file is never taken for one.
            QDir().mkpath(folder_);
            QSaveFile file(path);
            if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size())
                file.commit();
            for (int waiter : done.tags)
                deliver(waiter, name, bytes, done.animated);
        });
    }

    void fetch(const QUrl& address, int tag)
    {
        download(address, [this, tag](bool ok, const QByteArray& bytes, const QString& why) {
            if (!ok)
                return fail(tag, why);
            deliver(tag, QString(), bytes, false);
        });
    }

    ~WebImageWorker() override
    {
        // Unfinished transfers end with the client; nobody waits for them.
        for (auto& [reply, sink] : running_)
            reply->disconnect(this);
        client_.reset();
    }

private:
    struct Held
    {
        WebPicture picture;
        std::list<QString>::iterator place;
    };
    struct Waiting
    {
        std::vector<int> tags;
        bool animated = false;
    };
    using Done = std::function<void(bool ok, const QByteArray& bytes, const QString& why)>;

    net::HttpClient& client()
    {
        if (!client_)
            client_ = std::make_unique<net::HttpClient>(settings_);
        return *client_;
    }

    void download(const QUrl& address, Done done)
    {
        if (!address.isValid() || (address.scheme() != QStringLiteral("http") &&
                                   address.scheme() != QStringLiteral("https")))
            return done(false, {}, QStringLiteral("not a web address"));
        ++owner_.transfers_;
        auto* sink = new QBuffer(this);
        sink->open(QIODevice::WriteOnly);
        net::HttpReply* reply = client().getRange(address, 0, -1, sink);
        reply->setParent(this);
        sink->setParent(reply);
        running_[reply] = sink;
        connect(reply, &net::HttpReply::progress, this, [reply](qint64 got, qint64) {
            if (got > WebImageLoader::kMaxFileBytes)
                reply->cancel();
        });
        connect(reply, &net::HttpReply::finished, this, [this, reply, sink, done] {
            running_.erase(reply);
            reply->deleteLater();
            const net::HttpResult& result = reply->result();
            if (!result.ok)
                return done(false, {}, result.error);
            done(true, sink->data(), QString());
        });
    }

    void deliver(int tag, const QString& name, const QByteArray& bytes, bool animated)
    {
        WebPicture picture = decodeWebPicture(bytes, animated);
        if (picture.frames.isEmpty())
            return fail(tag, QStringLiteral("not a picture"));
        if (!name.isEmpty())
            keep(name, picture);
        emit owner_.ready(tag, picture);
    }

    void keep(const QString& name, const WebPicture& picture)
    {
        const qint64 bytes = pictureBytes(picture);
        if (bytes > budget_ || held_.count(name))
            return;
        while (owner_.memoryBytes_.load() + bytes > budget_ && !order_.empty()) {
            const auto oldest = held_.find(order_.front());
            owner_.memoryBytes_ -= pictureBytes(oldest->second.picture);
            held_.erase(oldest);
            order_.pop_front();
        }
        order_.push_back(name);
        held_[name] = Held{picture, std::prev(order_.end())};
        owner_.memoryBytes_ += bytes;
    }

    void fail(int tag, const QString& why) { emit owner_.failed(tag, why); }

    WebImageLoader& owner_;
    net::HttpSettings settings_;
    QString folder_;
    qint64 budget_;
    std::unique_ptr<net::HttpClient> client_;
    std::map<QString, Held> held_;
    std::list<QString> order_; // least recently used first
    std::map<QString, Waiting> waiting_;
    std::map<net::HttpReply*, QBuffer*> running_;
};

WebImageLoader::WebImageLoader(net::HttpSettings settings, QString cacheFolder, qint64 memoryBudget,
                               QObject* parent)
    : QObject(parent)
{
    qRegisterMetaType<WebPicture>();
    worker_ = new WebImageWorker(*this, std::move(settings), std::move(cacheFolder), memoryBudget);
    worker_->moveToThread(&thread_);
    // The worker and its client go on their own thread, before it ends.
    connect(&thread_, &QThread::finished, worker_, &QObject::deleteLater);
    thread_.setObjectName(QStringLiteral("web images"));
    thread_.start();
}

WebImageLoader::~WebImageLoader()
{
    thread_.quit();
    thread_.wait();
}

void WebImageLoader::fetchCached(qint32 id, const QString& extension, const QUrl& address, int tag)
{
    QMetaObject::invokeMethod(worker_, [worker = worker_, id, extension, address, tag] {
        worker->fetchCached(id, extension, address, tag);
    });
}

void WebImageLoader::fetch(const QUrl& address, int tag)
{
    QMetaObject::invokeMethod(worker_,
                              [worker = worker_, address, tag] { worker->fetch(address, tag); });
}

} // namespace lsn::player
