#pragma once
// Plays its clip through the engine's audio when asked (or when enabled, with playOnAwake): once, or as
// the looping music when `loop` is set.
//
// Content fields: "clip", "volume" (0…1), "playOnAwake", "loop".

#include <string>

#include "platform/Component.h"

namespace sky {

class AudioSource : public Component {
  public:
    std::string clip;     ///< clip name; empty plays nothing
    float volume = 1.0f;  ///< 0…1, times the master volume
    bool playOnAwake = false;
    bool loop = false;

    void Play();
    void Load(ContentReader& reader) override;
    void OnEnable() override;
};

}  // namespace sky
