#include "apps/authoring/slides/DocumentImportJob.h"

#include "core/jobs/BackgroundJob.h"

#include <QDir>

namespace lsn::authoring {

DocumentImportJob::DocumentImportJob(DocumentImport import, QObject* parent)
    : QObject(parent), import_(std::move(import))
{
    import_.setCancelCheck([this] { return cancelled_.load(); });
}

DocumentImportJob::~DocumentImportJob()
{
    // The converter's processes end with the import; the job waits for it.
    cancelled_ = true;
    job_.reset();
}

void DocumentImportJob::cancel()
{
    cancelled_ = true;
    if (job_)
        job_->cancel();
}

bool DocumentImportJob::start(const QString& document, const QString& folder,
                              const DocumentImportOptions& options)
{
    if (running_)
        return false;
    job_.reset();
    running_ = true;
    cancelled_ = false;
    pictures_.clear();
    result_ = {};
    import_.setStageChanged([this](DocumentImportStage stage) {
        QMetaObject::invokeMethod(
            this, [this, stage] { emit stageChanged(int(stage)); }, Qt::QueuedConnection);
    });
    struct Outcome
    {
        DocumentImportResult result;
        QStringList pictures;
    };
    auto outcome = std::make_shared<Outcome>();
    job_ = std::make_unique<BackgroundJob>([this, outcome, document, folder,
                                            options](JobControl& control) {
        outcome->result =
            import_.run(document, options, [&](int index, int total, const QImage& picture) {
                const QString file = QDir(folder).filePath(QStringLiteral("%1.png").arg(index + 1));
                // A page that cannot be drawn is left out of the list.
                if (!picture.isNull() && picture.save(file, "PNG", 1))
                    outcome->pictures << file;
                // Each page is said, not merged into the job's latest progress.
                QMetaObject::invokeMethod(
                    this, [this, index, total] { emit pageDone(index + 1, total); },
                    Qt::QueuedConnection);
                return !control.cancelled() && !cancelled_;
            });
    });
    connect(job_.get(), &BackgroundJob::finished, this, [this, outcome] {
        running_ = false;
        result_ = outcome->result;
        pictures_ = outcome->pictures;
        emit finished();
    });
    job_->start();
    return true;
}

} // namespace lsn::authoring
