#pragma once

#include <QString>
#include <QtGlobal>

// How the interpreter's timed replay is paced. The playback thread implements
// this against the voice clock; the interpreter only asks and waits here, and
// never sleeps on its own.
namespace lsn {

class PlaybackPacer
{
public:
    virtual ~PlaybackPacer() = default;

    // True when the voice has already passed `second`: the record is drawn
    // at once (catching up), though the pointer still moves.
    virtual bool voicePassed(qint16 second) = 0;

    // Called once per record read, with its second (-1 before recording).
    virtual void recordRead(qint16 second) = 0;

    // Waits up to `delayMs` milliseconds before a record of `kind` stamped
    // `second` is drawn; may return early (paused, or the voice moved past).
    // Never called for fast records.
    virtual void wait(quint16 delayMs, quint8 kind, qint16 second) = 0;

    // Keeps the window responsive for `ms` milliseconds (after a new page
    // background and after a slide step).
    virtual void pump(int ms) = 0;

    // A lesson pause: stops the voice, shows `message` until it is dismissed
    // and restarts the voice at `second`.
    virtual void lessonPause(const QString& message, qint16 second) = 0;
};

// Draws everything at once: never behind the voice, never waiting. For
// rendering without a clock (the command-line renderer, tests, benchmarks).
class NoWaitPacer : public PlaybackPacer
{
public:
    bool voicePassed(qint16) override { return false; }
    void recordRead(qint16 second) override { lastSecond_ = second; }
    void wait(quint16, quint8, qint16) override {}
    void pump(int) override {}
    void lessonPause(const QString&, qint16) override {}

    qint16 lastSecond() const { return lastSecond_; }

private:
    qint16 lastSecond_ = 0;
};

} // namespace lsn
