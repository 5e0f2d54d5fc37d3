#pragma once

#include <QByteArray>

namespace lsn {

// Playback of a page's voice, queued in one piece.
//
// Used from one thread (the user-interface thread); only position() is read
// by the playback clock, through that thread.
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

    // Bytes of the voice played since start(): AudioPacket::kBytes per
    // second, never more than the voice's size, 0 when closed.
    virtual qint64 position() const = 0;

    // Stops the sound at once and releases the buffer. Safe at any time.
    virtual void close() = 0;

    virtual bool isOpen() const = 0;
};

} // namespace lsn
