#pragma once

#include <QByteArray>

namespace lsn {

// Playback of a page's voice, queued in one piece.
//
// Used from one thread (the user-interface thread), except heardUsecs(),
// which the playback thread reads between records to pace the drawing.
class AudioOutput
{
public:
    virtual ~AudioOutput() = default;

    // Closes whatever plays, opens the output with VoiceFormat and plays
    // `voice` (GSM 6.10 bytes, whole 65-byte blocks; a trailing part of a
    // block is not played) from its start. Returns 0, or an audioerror number
    // after showing outputOpenFailedText() through the prompter; nothing
    // plays then. An empty voice opens nothing and returns 0.
    virtual int start(const QByteArray& voice) = 0;

    // Bytes of the voice heard since start(): AudioPacket::kBytes per
    // second, never more than the voice's size, 0 when closed.
    virtual qint64 position() const = 0;

    // Microseconds of the voice the listener has heard since start(): what
    // the device consumed minus the output latency the sound system reports.
    // Negative while the voice's first sample is still on its way to the
    // listener, at most the voice's duration, 0 when closed. Fine-grained and
    // safe to call from any thread while start() and close() run on theirs.
    // The default counts position(), for outputs that know no better.
    virtual qint64 heardUsecs() const { return position() * 1'000'000 / 1625; }

    // Stops the sound at once and releases the buffer. Safe at any time.
    virtual void close() = 0;

    virtual bool isOpen() const = 0;

    // Plays the voice `speed` times as fast (0.5 to 2), its pitch unchanged,
    // from now on: the voice playing changes pace at once, later voices start
    // at it. heardUsecs() stays in microseconds of the voice, so whatever
    // follows the voice follows its new pace. False (and the normal pace)
    // for an output that cannot; 1 is the default.
    virtual bool setSpeed(double speed) { return speed == 1.0; }
    // Loudness from 0 (silent) to 1 (as recorded), for the voice playing and
    // later ones. Outputs that cannot change it ignore it.
    virtual void setVolume(double /*volume*/) {}
};

} // namespace lsn
