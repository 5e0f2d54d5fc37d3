/*
 * Gathers samples in pending_ until a full second is there, then encodes it with a GsmEncoder that
 * is kept from packet to packet until reset().
 */
#include "core/audio/VoicePacketizer.h"

#include <algorithm>

namespace lsn {

std::vector<QByteArray> VoicePacketizer::push(std::span<const qint16> samples)
{
    std::vector<QByteArray> packets;
    while (!samples.empty()) {
        // With 7000 samples pending, a push of 2500 takes 1000 to complete a packet and leaves
        // 1500 pending.
        const size_t wanted = AudioPacket::kSamples - pending_.size();
        const size_t taken = std::min(wanted, samples.size());
        pending_.insert(pending_.end(), samples.begin(),
                        samples.begin() + static_cast<std::ptrdiff_t>(taken));
        samples = samples.subspan(taken);
        if (pending_.size() == AudioPacket::kSamples) {
            QByteArray packet = encoder_->encode(pending_);
            pending_.clear();
            // An encoder without a codec state returns nothing, and that second is dropped.
            if (packet.size() == AudioPacket::kBytes)
                packets.push_back(std::move(packet));
        }
    }
    return packets;
}

void VoicePacketizer::reset()
{
    pending_.clear();
    encoder_ = std::make_unique<GsmEncoder>();
}

} // namespace lsn
