#pragma once
// The sound output: master volume and one-shot or looping clips by name. The window build plays them
// through SDL2_mixer; headless runs and machines without a sound device use the silent default, which
// still records what was asked so tests can see it.

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace sky {

class Audio {
  public:
    /// How many of the latest plays are remembered: a long session keeps no more than these.
    static constexpr std::size_t kRemembered = 64;
    struct Played {
        std::string clip;
        float volume = 0;
    };

    virtual ~Audio() = default;
    /// 0…1 scales every clip; values outside are kept as given (the back end clamps).
    float masterVolume() const { return masterVolume_; }
    virtual void SetMasterVolume(float v) { masterVolume_ = v; }
    /// Plays a synthesized or loaded clip once at `volume` (0…1, times the master volume). Allocates
    /// nothing once the remembered slots have held names as long.
    virtual void Play(const std::string& clip, float volume = 1.0f);
    /// Plays a clip as the looping music, replacing the one playing.
    virtual void PlayMusic(const std::string& clip) { music_ = clip; }

    /// The latest plays (at most kRemembered), oldest first; the count of every play so far; the
    /// current music.
    std::vector<Played> played() const;
    long long playCount() const { return plays_; }
    const std::string& music() const { return music_; }

  protected:
    float masterVolume_ = 1.0f;
    std::string music_;

  private:
    // A ring: play n goes to slot n % kRemembered.
    std::array<Played, kRemembered> recent_;
    long long plays_ = 0;
};

}  // namespace sky
