#pragma once

#include "media/documents/DocumentImport.h"

#include <QObject>
#include <QStringList>
#include <atomic>
#include <memory>

namespace lsn {
class BackgroundJob;
}

namespace lsn::authoring {

// One document import running as a background job, so the window stays
// responsive: the document's pages become picture files (N.png, from 1) in
// `folder`. Signals arrive on the thread that owns the job; every page's
// pageDone comes, none merged with the next.
class DocumentImportJob : public QObject
{
    Q_OBJECT

public:
    DocumentImportJob(DocumentImport import, QObject* parent = nullptr);
    // Cancels a running import and waits for its thread (the converter's
    // processes are ended with it).
    ~DocumentImportJob() override;

    // False when one is running already.
    bool start(const QString& document, const QString& folder,
               const DocumentImportOptions& options);
    void cancel();
    bool running() const { return running_; }

    const QStringList& pictures() const { return pictures_; }
    const DocumentImportResult& result() const { return result_; }

signals:
    void stageChanged(int stage); // a DocumentImportStage
    void pageDone(int number, int total);
    void finished();

private:
    DocumentImport import_;
    std::atomic<bool> cancelled_{false};
    std::unique_ptr<BackgroundJob> job_; // goes before the import it runs
    bool running_ = false;
    QStringList pictures_;
    DocumentImportResult result_;
};

} // namespace lsn::authoring
