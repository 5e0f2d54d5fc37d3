#pragma once

#include "net/http/HttpSettings.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QRect>
#include <QString>
#include <QThread>
#include <QUrl>
#include <atomic>

namespace lsn::player {

// A picture from the web as it is drawn: one frame, or the frames of an
// animation with how long each stays (milliseconds).
struct WebPicture
{
    QList<QImage> frames;
    QList<int> delays;
    bool animated() const { return frames.size() > 1; }
};

class WebImageWorker;

// Fetches the pictures a live class or a catalogue shows, on a thread of its
// own so that neither the transfer nor the decoding holds the window up.
// Pictures the class names by an identifier are kept in a folder under
// that identifier and fetched once; the decoded ones are also kept in
// memory, within a byte budget, the least recently used going first. A
// picture that cannot be had or does not decode is reported as failed and
// nothing is drawn for it. Results arrive on the thread that made the
// loader.
class WebImageLoader : public QObject
{
    Q_OBJECT
public:
    // The largest picture file taken, and the largest picture decoded.
    static constexpr qint64 kMaxFileBytes = qint64(16) << 20;
    static constexpr int kMaxSide = 8192;
    static constexpr int kMaxFrames = 256;

    WebImageLoader(net::HttpSettings settings, QString cacheFolder,
                   qint64 memoryBudget = qint64(64) << 20, QObject* parent = nullptr);
    // Stops what is under way and waits for the thread.
    ~WebImageLoader() override;

    // A picture of the class: `id` and `extension` name it in the folder
    // (".GIF" in any case: an animation). `tag` comes back with the answer.
    void fetchCached(qint32 id, const QString& extension, const QUrl& address, int tag);
    // A picture shown once (a catalogue's): not kept.
    void fetch(const QUrl& address, int tag);

    // Bytes of decoded pictures held in memory now.
    qint64 memoryBytes() const { return memoryBytes_.load(); }
    // Requests sent over the network so far.
    int transfers() const { return transfers_.load(); }

signals:
    void ready(int tag, const lsn::player::WebPicture& picture);
    void failed(int tag, const QString& why);

private:
    friend class WebImageWorker;
    QThread thread_;
    WebImageWorker* worker_ = nullptr;
    std::atomic<qint64> memoryBytes_{0};
    std::atomic<int> transfers_{0};
};

// The folder name of a class's picture, or empty when the extension is not
// one a file name may carry (up to six letters or digits after a dot).
QString webImageFileName(qint32 id, const QString& extension);

// Decodes `bytes` within the loader's limits; no frames when they do not.
WebPicture decodeWebPicture(const QByteArray& bytes, bool animated);

} // namespace lsn::player

Q_DECLARE_METATYPE(lsn::player::WebPicture)
