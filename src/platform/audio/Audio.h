#pragma once
// The sound output: master volume and one-shot or looping clips by name. The window build plays them
// through SDL2_mixer; headless runs and machines without a sound device use the silent default, which
// still records what was asked so tests can see it.

#include <string>
#include <vector>

namespace sky {

class Audio {
  public:
    virtual ~Audio() = default;
    /// 0…1 scales every clip; values outside are kept as given (the back end clamps).
    float masterVolume() const { return masterVolume_; }
    virtual void SetMasterVolume(float v) { masterVolume_ = v; }
    /// Plays a synthesized or loaded clip once at `volume` (0…1, times the master volume).
    virtual void Play(const std::string& clip, float volume = 1.0f) {
        played_.push_back(clip);
        volumes_.push_back(volume);
    }
    /// Plays a clip as the looping music, replacing the one playing.
    virtual void PlayMusic(const std::string& clip) { music_ = clip; }

    /// What was asked so far: clip names and their volumes, in order; the current music.
    const std::vector<std::string>& played() const { return played_; }
    const std::vector<float>& playedVolumes() const { return volumes_; }
    const std::string& music() const { return music_; }

  protected:
    float masterVolume_ = 1.0f;
    std::vector<std::string> played_;
    std::vector<float> volumes_;
    std::string music_;
};

}  // namespace sky
