#pragma once

#include <QByteArray>
#include <functional>
#include <optional>

namespace lsn {

// Voice capture from the first capture device, in one-second GSM packets,
// each delivered as soon as its second is complete.
//
// All calls and all deliveries happen on the thread that opened the capture
// (the user-interface thread), so a packet handler may append to a page and
// stamp records without a lock.
class AudioCapture
{
public:
    // Receives one packet: exactly AudioPacket::kBytes of GSM 6.10 voice,
    // one second of sound. Packets arrive in recording order.
    using PacketHandler = std::function<void(const QByteArray& packet)>;

    virtual ~AudioCapture() = default;

    // Opens the device with VoiceFormat and starts recording. Returns 0, or
    // an audioerror number after showing captureOpenFailedText() through the
    // prompter; nothing is delivered then. Opening an open capture closes it
    // first.
    virtual int open(PacketHandler onPacket) = 0;

    // Stops at once. No packet is delivered once close() has begun (also when
    // it is called from inside the handler): the second being recorded is
    // dropped, so a page only ever holds whole seconds. Safe when not open.
    virtual void close() = 0;

    virtual bool isOpen() const = 0;

    // Asked inside the handler: how many milliseconds ago the packet being
    // delivered was complete at the microphone (what the sound server and
    // the device still held of later sound when it reached the program), so
    // the recorder can place the end of the second where it really was.
    // Nothing when the capture cannot tell.
    virtual std::optional<quint32> deliveredAgeMs() const { return std::nullopt; }

    // The input device the next open() records from, by the sound server's
    // id for it; empty, or a device that is no longer there: the system's
    // default input.
    virtual void chooseDevice(const QByteArray& id) { (void)id; }
};

} // namespace lsn
