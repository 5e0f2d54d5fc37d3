/*
 * Runs a document import on a worker thread and hands its outcome back to the thread that owns the
 * job. The worker writes the page pictures and keeps its own list of them; everything it reports
 * is posted as a queued call, so the signals and done() run in the owner's event loop. Only
 * cancelled_ is shared while it runs, hence atomic.
 */
#include "apps/authoring/slides/DocumentImportJob.h"

#include <QDir>
#include <QPointer>

namespace lsn::authoring {

DocumentImportJob::DocumentImportJob(DocumentImport import, QObject* parent)
    : QObject(parent), import_(std::move(import))
{
    import_.setCancelCheck([this] { return cancelled_.load(); });
}

DocumentImportJob::~DocumentImportJob()
{
    // The worker uses this object, and destroying a joinable std::thread ends the program, so it
    // must be joined here.
    cancelled_ = true;
    if (thread_.joinable())
        thread_.join();
}

bool DocumentImportJob::start(const QString& document, const QString& folder,
                              const DocumentImportOptions& options)
{
    if (running_)
        return false;
    if (thread_.joinable())
        thread_.join();
    running_ = true;
    cancelled_ = false;
    pictures_.clear();
    result_ = {};
    import_.setStageChanged([this](DocumentImportStage stage) {
        QMetaObject::invokeMethod(
            this, [this, stage] { emit stageChanged(int(stage)); }, Qt::QueuedConnection);
    });
    thread_ = std::thread([this, document, folder, options] {
        QStringList pictures;
        const DocumentImportResult result =
            import_.run(document, options, [&](int index, int total, const QImage& picture) {
                const QString file = QDir(folder).filePath(QStringLiteral("%1.png").arg(index + 1));
                // A page that cannot be drawn is left out of the list.
                if (!picture.isNull() && picture.save(file, "PNG", 1))
                    pictures << file;
                QMetaObject::invokeMethod(
                    this, [this, index, total] { emit pageDone(index + 1, total); },
                    Qt::QueuedConnection);
                // Returning false asks the import to stop after this page.
                return !cancelled_;
            });
        QMetaObject::invokeMethod(
            this, [this, result, pictures] { done(result, pictures); }, Qt::QueuedConnection);
    });
    return true;
}

void DocumentImportJob::done(const DocumentImportResult& result, const QStringList& pictures)
{
    // The thread is joined and the results are stored before finished() goes out, so its receivers
    // can read them or start again.
    if (thread_.joinable())
        thread_.join();
    running_ = false;
    result_ = result;
    pictures_ = pictures;
    emit finished();
}

} // namespace lsn::authoring
