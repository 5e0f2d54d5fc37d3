#pragma once

#include <QByteArrayView>
#include <QtGlobal>

// Which records reach a page's event stream while the canvas is not
// recording. While recording, and for records forced through, everything
// passes; otherwise one table of kinds decides.
namespace lsn {

// What a stopped canvas keeps of one kind.
enum class StoppedRule : quint8 {
    Drop,
    Keep,
    // Kind 12 only: the finished area erase (operation 1) is kept, the
    // frame shown while dragging (2) and the clear screen (0) are not.
    KeepAreaEraseDone,
};

struct GateRow
{
    StoppedRule withoutSound; // the page has no voice yet: drawing made before recording
    StoppedRule withSound;    // the page is recorded: only object placement still changes it
};

// The row of `kind`; kinds with no row (unknown ones) are dropped.
GateRow gateRow(quint8 kind);

// True when `record` (header and body) is to be appended. A record whose
// size does not match its kind never passes.
bool passesGate(QByteArrayView record, bool recording, bool forced, bool pageHasSound);

} // namespace lsn
