#pragma once

#include "core/audio/GsmCodec.h"

#include <QByteArray>
#include <memory>
#include <span>
#include <vector>

namespace lsn {

// Cuts captured 8 kHz mono sound into one-second GSM packets. Sound arrives
// in pieces of any length; a packet is only made once its whole second is
// there, so a recording never stores part of a second.
class VoicePacketizer
{
public:
    // Takes more samples; returns the packets (AudioPacket::kBytes each) that
    // they completed, in order.
    std::vector<QByteArray> push(std::span<const qint16> samples);

    // Drops the incomplete second and starts a fresh stretch of sound.
    void reset();

    // Samples waiting for their second to complete (below AudioPacket::kSamples).
    qint64 pendingSamples() const { return static_cast<qint64>(pending_.size()); }

private:
    std::vector<qint16> pending_;
    std::unique_ptr<GsmEncoder> encoder_ = std::make_unique<GsmEncoder>();
};

} // namespace lsn
