#pragma once

#include "core/audio/AudioCapture.h"

#include <functional>
#include <utility>

namespace lsn {

// A capture that hands each packet on as the capture it wraps delivers it,
// then calls a hook. The editor gives its canvas this capture and syncs the
// recording journal in the hook, so a second of voice reaches the disk as
// soon as the page holds it rather than up to a timer period later.
class PacketHookCapture : public AudioCapture
{
public:
    // `inner` must outlive this capture.
    PacketHookCapture(AudioCapture& inner, std::function<void()> afterPacket)
        : inner_(inner), afterPacket_(std::move(afterPacket))
    {}

    int open(PacketHandler onPacket) override
    {
        return inner_.open([this, onPacket = std::move(onPacket)](const QByteArray& packet) {
            onPacket(packet);
            if (afterPacket_)
                afterPacket_();
        });
    }
    void close() override { inner_.close(); }
    bool isOpen() const override { return inner_.isOpen(); }
    std::optional<quint32> deliveredAgeMs() const override { return inner_.deliveredAgeMs(); }
    void chooseDevice(const QByteArray& id) override { inner_.chooseDevice(id); }

private:
    AudioCapture& inner_;
    std::function<void()> afterPacket_;
};

} // namespace lsn
