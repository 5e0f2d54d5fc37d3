#pragma once

#include "core/events/EventKinds.h"

#include <QString>
#include <cstring>
#include <exception>
#include <functional>
#include <optional>

// Faults that playback goes past (one record skipped, one part of a page's
// set-up left out, one playback pass or window step abandoned) are reported
// here rather than swallowed, so tools and traces can show them. What the
// user sees does not change.
namespace lsn {

// Where a fault was met: an open set of tags, so that each layer names its
// own sources (the network half adds its own) without changing the core.
// The tag is what a report line begins with; sources are equal when their
// tags are.
class DiagnosticSource
{
public:
    constexpr explicit DiagnosticSource(const char* tag) : tag_(tag) {}
    const char* tag() const { return tag_; }
    friend bool operator==(const DiagnosticSource& a, const DiagnosticSource& b)
    {
        return std::strcmp(a.tag_, b.tag_) == 0;
    }

    static const DiagnosticSource Interpreter;    // applying one record
    static const DiagnosticSource PageSetup;      // layers, background, watermark or page objects
    static const DiagnosticSource PlaybackThread; // one pass of the playback thread
    static const DiagnosticSource UiThreadCall;   // a step run on the window's thread for a worker
    static const DiagnosticSource NoteRecord;     // applying one record of a student's notes
    static const DiagnosticSource WorkBudget;     // a page that asked for more drawing than it may

private:
    const char* tag_;
};

inline constexpr DiagnosticSource DiagnosticSource::Interpreter{"record"};
inline constexpr DiagnosticSource DiagnosticSource::PageSetup{"page set-up"};
inline constexpr DiagnosticSource DiagnosticSource::PlaybackThread{"playback thread"};
inline constexpr DiagnosticSource DiagnosticSource::UiThreadCall{"window step"};
inline constexpr DiagnosticSource DiagnosticSource::NoteRecord{"note record"};
inline constexpr DiagnosticSource DiagnosticSource::WorkBudget{"work budget"};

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
// The same for a diagnostic that carries its own reason.
void reportDiagnostic(const DiagnosticsCallback& callback, const Diagnostic& diagnostic) noexcept;

} // namespace lsn
