#pragma once
// Sound effects and the music loop, synthesized from recipes in assets/sounds/synth.json so the game
// ships no recorded audio:
//
//   { "clips": { "shot": { "layers": [ { "wave": "square", "from": 1400, "to": 500, "duration": 0.08,
//                                        "volume": 0.3, "attack": 0.002, "delay": 0, "lowpass": 0 } ] } },
//     "music": { "theme": { "tempo": 120, "stepsPerBeat": 4, "volume": 0.5,
//                           "tracks": [ { "wave": "triangle", "volume": 0.3, "length": 2, "decay": 0.3,
//                                         "sweep": 1, "notes": "A2 . . . E3 . . ." } ] } } }
//
// A layer is one tone whose pitch glides exponentially from `from` to `to` Hz over `duration` seconds
// with a short attack and an exponential fade; "noise" layers are white noise through a one-pole
// low-pass whose cutoff glides the same way. A music track is a step sequence: one token per step, a
// note name (C4, F#3, Bb2) or "." for a rest; each note lasts `length` steps and fades with `decay`
// seconds; `sweep` bends each note's pitch by that factor over its length (1: none; drums use it).

#include <cstdint>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace sky {

class SoundSynth {
  public:
    /// Reads the recipes; throws ContentError naming `file` and the bad field.
    SoundSynth(const nlohmann::json& recipes, std::string file);

    /// The effect as interleaved signed 16-bit samples at `rate` Hz with `channels` channels.
    std::vector<std::int16_t> Effect(const std::string& name, int rate, int channels) const;
    /// One pass of the music loop, the same format; it loops without a seam.
    std::vector<std::int16_t> Music(const std::string& name, int rate, int channels) const;

    std::vector<std::string> effectNames() const;
    std::vector<std::string> musicNames() const;

    /// Frequency in Hz of a note name ("A4" = 440); 0 for anything else.
    static float NoteFrequency(const std::string& note);

  private:
    struct Layer {
        std::string wave = "square";
        float from = 440, to = 440, duration = 0.1f, volume = 0.5f, attack = 0.002f, delay = 0, lowpass = 0;
    };
    struct Track {
        std::string wave = "square";
        float volume = 0.3f, decay = 0.2f, sweep = 1;
        int length = 1;
        std::vector<std::string> notes;
    };
    struct Song {
        float tempo = 120, volume = 0.5f;
        int stepsPerBeat = 4;
        std::vector<Track> tracks;
    };
    static void Render(std::vector<float>& out, int rate, const std::string& wave, float from, float to,
                       float start, float duration, float volume, float attack, float fade, float lowpass,
                       std::uint32_t seed);
    static std::vector<std::int16_t> ToPcm(const std::vector<float>& mono, int channels);

    std::map<std::string, std::vector<Layer>> effects_;
    std::map<std::string, Song> songs_;
};

}  // namespace sky
