/*
 * Records each play in a ring and lists the latest ones back, oldest first.
 */
#include "platform/audio/Audio.h"

namespace sky {

void Audio::Play(const std::string& clip, float volume) {
    Played& slot = recent_[static_cast<std::size_t>(plays_) % kRemembered];
    slot.clip = clip;  // reuses the slot's storage
    slot.volume = volume;
    ++plays_;
}

std::vector<Audio::Played> Audio::played() const {
    const auto kept = static_cast<long long>(kRemembered);
    std::vector<Played> latest;
    // After 70 plays n runs from 6 to 69, reading slots 6 to 63, then 0 to 5.
    for (long long n = plays_ > kept ? plays_ - kept : 0; n < plays_; ++n)
        latest.push_back(recent_[static_cast<std::size_t>(n) % kRemembered]);
    return latest;
}

}  // namespace sky
