#pragma once

#include "core/events/EventKinds.h"

#include <QString>
#include <exception>
#include <functional>
#include <optional>

// Faults that playback goes past (one record skipped, one part of a page's
// set-up left out, one playback pass or window step abandoned) are reported
// here rather than swallowed, so tools and traces can show them. What the
// user sees does not change.
namespace lsn {

enum class DiagnosticSource {
    Interpreter,    // applying one record
    PageSetup,      // layers, background, watermark or page objects
    PlaybackThread, // one pass of the playback thread
    UiThreadCall,   // a step run on the user-interface thread for a worker
    NoteRecord,     // applying one record of a student's notes
};

struct Diagnostic
{
    DiagnosticSource source = DiagnosticSource::Interpreter;
    // Byte offset of the record within the page's event stream (or the
    // notes' stream); -1 when the fault is not about one record.
    qint64 offset = -1;
    std::optional<EventKind> kind;
    QString reason;

    // One line: "record PenPoint at byte 120: reason", "page set-up: reason".
    QString toString() const;
};

// Called on the thread where the fault happened; must not throw.
using DiagnosticsCallback = std::function<void(const Diagnostic&)>;

// Hands `diagnostic` to `callback` when there is one; the reason is that of
// `error`. Never throws.
void reportDiagnostic(const DiagnosticsCallback& callback, Diagnostic diagnostic,
                      const std::exception& error) noexcept;

} // namespace lsn
