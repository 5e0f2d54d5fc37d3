#pragma once

#include "core/record/RecordingJournal.h"

#include <QString>
#include <memory>

namespace lsn {

class DrawCanvas;

// The recording journal of the canvas's page, kept by the editor from the
// first recording start, or the first edit made without recording, until the
// page is saved: the window calls these at its recording and editing events,
// so that a crash loses at most the last second.
//
//   recording starts  -> recordingStarted() (after DrawCanvas::startRecording,
//                        so the page is journalled as normalised)
//   an edit without recording, then each second -> recordingStarted()
//   each second, each voice packet, recording stops -> sync()
//   the courseware is saved -> saved()
class CanvasJournal
{
public:
    // `folder` is where journals go (the state folder); `programVersion`
    // is written into each journal's header.
    CanvasJournal(QString folder, QString programVersion);

    // Makes the journal when the page has none yet (a recording continued
    // after a stop keeps its journal) and journals the page. `coursewarePath`
    // is the open document's file, empty when it has none.
    bool recordingStarted(const DrawCanvas& canvas, const QString& coursewarePath);

    // Journals what the page gained; nothing when no recording started.
    bool sync(const DrawCanvas& canvas);

    // The page is safe in a saved courseware: its journal goes.
    void saved();

    bool isOpen() const { return journal_ != nullptr; }
    const RecordingJournal* journal() const { return journal_.get(); }
    // Why the last call failed; the recording itself goes on regardless.
    QString errorString() const { return error_; }

private:
    bool result(bool ok);

    QString folder_;
    QString programVersion_;
    std::unique_ptr<RecordingJournal> journal_;
    QString error_;
};

} // namespace lsn
