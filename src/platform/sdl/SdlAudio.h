#pragma once
// Sound through SDL2_mixer: every effect of a SoundSynth is synthesized once when the device opens, and
// the music loops on a thread of their own, off the start-up path (the longest song takes longer than a
// frame; at once in builds without threads); a song asked for before it is ready starts when it is. Play
// mixes an effect on a free channel, PlayMusic loops a song on a channel of its own (asking for the song
// already playing changes nothing). The master volume scales both. Main thread.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/Audio.h"

struct Mix_Chunk;

namespace sky {

class SoundSynth;

class SdlAudio : public Audio {
  public:
    /// Opens the default sound device, synthesizes the effects and starts on the music. Null when there
    /// is no device (one log line says so): the game then runs silent.
    static std::unique_ptr<SdlAudio> Open(const SoundSynth& synth);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    void SetMasterVolume(float v) override;
    void Play(const std::string& clip, float volume = 1.0f) override;
    void PlayMusic(const std::string& clip) override;

  private:
    SdlAudio() = default;
    struct Clip {
        std::vector<std::int16_t> samples;  // must outlive the chunk
        Mix_Chunk* chunk = nullptr;
    };
    static void Add(std::map<std::string, Clip>& into, const std::string& name,
                    std::vector<std::int16_t> samples);
    void SynthesizeMusic(const SoundSynth& synth, int rate, int channels);
    void StartMusic(const std::string& clip);  // caller holds musicMutex_

    std::map<std::string, Clip> effects_;
    std::map<std::string, bool> warned_;
    std::mutex musicMutex_;  // music_, musicReady_, wantedMusic_, playingMusic_, musicWarned_
    std::map<std::string, Clip> music_;
    bool musicReady_ = false;
    std::string wantedMusic_;
    std::string playingMusic_;
    std::map<std::string, bool> musicWarned_;
    std::thread musicThread_;
};

}  // namespace sky
