/*
 * Hands the canvas's event and audio streams to one journal, held from the first successful start
 * until the page is saved. A null journal_ means nothing is being journalled.
 */
#include "core/record/CanvasJournal.h"

#include "core/format/StreamZLibListV3.h"
#include "core/record/DrawCanvas.h"

#include <QDateTime>

namespace lsn {

CanvasJournal::CanvasJournal(QString folder, QString programVersion)
    : folder_(std::move(folder)), programVersion_(std::move(programVersion))
{}

bool CanvasJournal::recordingStarted(const DrawCanvas& canvas, const QString& coursewarePath)
{
    if (!journal_) {
        JournalHeader header;
        header.programVersion = programVersion_;
        header.created = QDateTime::currentDateTimeUtc();
        const PageEntry& entry = canvas.page()->Entry;
        header.pageSize = QSize(entry.width(), entry.height());
        header.colorIndex = entry.colorIndex();
        header.coursewarePath = coursewarePath;
        journal_ = RecordingJournal::create(folder_, header, &error_);
        // journal_ stays null here, so sync() keeps returning true without writing and the next
        // start tries again.
        if (!journal_)
            return false;
    }
    return sync(canvas);
}

bool CanvasJournal::sync(const DrawCanvas& canvas)
{
    if (!journal_)
        return true;
    return result(journal_->sync(canvas.eventStream(), canvas.audioStream()));
}

void CanvasJournal::saved()
{
    // The error text is copied before reset() destroys the journal, which is dropped even when
    // discarding fails.
    if (journal_ && !journal_->discard())
        error_ = journal_->errorString();
    journal_.reset();
}

bool CanvasJournal::result(bool ok)
{
    // Failure dereferences journal_, so it must be set; success clears the earlier error.
    error_ = ok ? QString() : journal_->errorString();
    return ok;
}

} // namespace lsn
