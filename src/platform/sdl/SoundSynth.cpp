/*
 * Turns JSON recipes into 16-bit sound in memory. The constructor reads and range-checks the
 * recipes and throws ContentError on a bad field, so the rendering code can divide by tempo,
 * duration and decay without checks of its own. Effect and Music look a recipe up by name, have
 * Render add each layer or note to one mono float buffer, and hand the sum to ToPcm. Both start
 * from fixed noise seeds, so the same request gives the same samples each time; an unknown name
 * gives an empty result.
 */
#include "platform/sdl/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/ContentError.h"
#include "platform/Math.h"

namespace sky {
namespace {
constexpr float kTwoPi = 6.28318530718f;
constexpr float kRelease = 0.005f;  // s: every sound ends with a short ramp, so none clicks

struct Reader {
    const nlohmann::json& node;
    const std::string& file;
    std::string path;

    [[noreturn]] void Fail(const std::string& field, const std::string& what) const {
        throw ContentError(file, path, field, what);
    }
    void Number(const char* field, float& out, float min, float max) const {
        if (!node.contains(field)) return;
        const auto& v = node[field];
        if (!v.is_number()) Fail(field, "must be a number");
        out = v.get<float>();
        // Written as a negated range test so that NaN, which fails both comparisons, is rejected
        // too.
        if (!(out >= min && out <= max)) {
            std::ostringstream m;
            m << "must be between " << min << " and " << max;
            Fail(field, m.str());
        }
    }
    void Wave(std::string& out) const {
        if (!node.contains("wave")) return;
        if (!node["wave"].is_string()) Fail("wave", "must be a string");
        out = node["wave"].get<std::string>();
        static const char* kWaves[] = {"sine", "square", "triangle", "saw", "noise"};
        if (std::find(std::begin(kWaves), std::end(kWaves), out) == std::end(kWaves)) {
            Fail("wave", "must be sine, square, triangle, saw or noise, not '" + out + "'");
        }
    }
};

// Only the fraction of the phase counts: 2.75 turns reads as 0.75, which gives -0.8 for a square
// and 0 for a triangle. Noise never gets here, as Render makes it itself.
float Oscillator(const std::string& wave, float phase) {  // phase in turns
    float p = phase - std::floor(phase);
    if (wave == "sine") return std::sin(kTwoPi * p);
    if (wave == "square") return p < 0.5f ? 0.8f : -0.8f;
    if (wave == "triangle") return 4.0f * std::abs(p - 0.5f) - 1.0f;
    return 2.0f * p - 1.0f;  // saw
}
}  // namespace

SoundSynth::SoundSynth(const nlohmann::json& recipes, std::string file) {
    if (!recipes.is_object()) throw ContentError(file, "", "", "must be a JSON object");
    const nlohmann::json clips = recipes.value("clips", nlohmann::json::object());
    const nlohmann::json music = recipes.value("music", nlohmann::json::object());
    for (auto& [name, clip] : clips.items()) {
        std::string path = "clips/" + name;
        if (!clip.contains("layers") || !clip["layers"].is_array() || clip["layers"].empty()) {
            throw ContentError(file, path, "layers", "must be a list of at least one layer");
        }
        for (size_t i = 0; i < clip["layers"].size(); ++i) {
            Reader r{clip["layers"][i], file, path + "/layers/" + std::to_string(i)};
            Layer l;
            r.Wave(l.wave);
            r.Number("from", l.from, 1, 20000);
            // Set before "to" is read, so a layer without it holds one pitch: "from" 1400 alone
            // stays at 1400 instead of gliding to the default 440.
            l.to = l.from;
            r.Number("to", l.to, 1, 20000);
            r.Number("duration", l.duration, 0.001f, 10);
            r.Number("volume", l.volume, 0, 1);
            r.Number("attack", l.attack, 0, 10);
            r.Number("delay", l.delay, 0, 10);
            r.Number("lowpass", l.lowpass, 0, 20000);
            effects_[name].push_back(l);
        }
    }
    for (auto& [name, song] : music.items()) {
        Reader r{song, file, "music/" + name};
        Song s;
        r.Number("tempo", s.tempo, 20, 400);
        r.Number("volume", s.volume, 0, 1);
        float steps = 4;
        r.Number("stepsPerBeat", steps, 1, 16);
        s.stepsPerBeat = static_cast<int>(steps);
        const nlohmann::json tracks = song.value("tracks", nlohmann::json::array());
        for (size_t i = 0; i < tracks.size(); ++i) {
            Reader tr{tracks[i], file, r.path + "/tracks/" + std::to_string(i)};
            Track t;
            tr.Wave(t.wave);
            tr.Number("volume", t.volume, 0, 1);
            tr.Number("decay", t.decay, 0.001f, 10);
            tr.Number("sweep", t.sweep, 0.01f, 100);
            float length = 1;
            tr.Number("length", length, 1, 64);
            t.length = static_cast<int>(length);
            if (!tr.node.contains("notes") || !tr.node["notes"].is_string())
                tr.Fail("notes", "must be a string of steps");
            std::istringstream steps(tr.node["notes"].get<std::string>());
            for (std::string token; steps >> token;) {
                // Bad tokens are stopped here, which lets Music take a frequency of 0 to mean a
                // rest.
                if (token != "." && NoteFrequency(token) <= 0)
                    tr.Fail("notes", "'" + token + "' is no note (C4, F#3, Bb2) or rest (.)");
                t.notes.push_back(token);
            }
            s.tracks.push_back(std::move(t));
        }
        if (s.tracks.empty()) r.Fail("tracks", "must list at least one track");
        songs_[name] = std::move(s);
    }
}

// Builds the MIDI note number and tunes it from A4, number 69. F#3 is 5 + 1 = 6 semitones above C,
// so 12 * 4 + 6 = 54 and 440 * 2^(-15/12), about 185 Hz. Letters must be upper case, octaves 0 to
// 8.
float SoundSynth::NoteFrequency(const std::string& note) {
    static const int kSemis[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    if (note.size() < 2 || note[0] < 'A' || note[0] > 'G') return 0;
    int semi = kSemis[note[0] - 'A'];
    size_t i = 1;
    if (note[i] == '#')
        ++semi, ++i;
    else if (note[i] == 'b')
        --semi, ++i;
    // The length is compared first, so "C#" without an octave returns 0 before its missing digit
    // is looked at; trailing text such as "C44" fails here too.
    if (i + 1 != note.size() || note[i] < '0' || note[i] > '8') return 0;
    int midi = 12 * (note[i] - '0' + 1) + semi;
    return 440.0f * std::exp2((static_cast<float>(midi) - 69.0f) / 12.0f);
}

// Adds to what out already holds and grows it with silence when the tone ends beyond it, so layers
// and notes mix by repeated calls. rate, from, duration and fade are divisors and must be above
// zero.
void SoundSynth::Render(std::vector<float>& out, int rate, const std::string& wave, float from, float to,
                        float start, float duration, float volume, float attack, float fade, float lowpass,
                        std::uint32_t seed) {
    size_t first = static_cast<size_t>(start * static_cast<float>(rate));
    size_t count = static_cast<size_t>((duration + kRelease) * static_cast<float>(rate));
    if (out.size() < first + count) out.resize(first + count, 0.0f);
    double phase = 0;
    float low = 0;
    // Xorshift turns zero into zero for ever, so the lowest bit is forced on.
    std::uint32_t noise = seed | 1u;
    for (size_t i = 0; i < count; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(rate);
        float along = std::min(t / duration, 1.0f);
        // Equal times give equal ratios: halfway from 1400 to 500 Hz the pitch is about 837 Hz,
        // not 950. along stops at 1, so the release holds the final pitch.
        float f = from * std::pow(to / from, along);
        float env = (attack > 0 && t < attack) ? t / attack : 1.0f;
        // At t = fade the level is e^-3, about 5%, and for an effect, whose fade is its duration,
        // the release takes that remainder to zero.
        env *= std::exp(-3.0f * t / fade);
        if (t > duration) env *= std::max(0.0f, 1.0f - (t - duration) / kRelease);
        float v;
        if (wave == "noise") {
            noise ^= noise << 13, noise ^= noise >> 17, noise ^= noise << 5;
            float white = static_cast<float>(noise) / 2147483648.0f - 1.0f;
            float cutoff = lowpass > 0 ? lowpass : f;
            low += (1.0f - std::exp(-kTwoPi * cutoff / static_cast<float>(rate))) * (white - low);
            v = low * 1.5f;
        } else {
            // Summed sample by sample because the pitch moves; f * t would give a wrong phase
            // during a glide.
            phase += f / static_cast<float>(rate);
            v = Oscillator(wave, static_cast<float>(phase));
        }
        out[first + i] += v * env * volume;
    }
}

std::vector<std::int16_t> SoundSynth::ToPcm(const std::vector<float>& mono, int channels) {
    std::vector<std::int16_t> pcm;
    pcm.reserve(mono.size() * static_cast<size_t>(channels));
    for (float v : mono) {
        // Layers can add up beyond 1, and tanh bends them towards the limit where a plain cast
        // could overflow: 0.3 becomes 9322 and 2.0 becomes 30849.
        auto s = static_cast<std::int16_t>(std::lround(std::tanh(v) * 32000.0f));  // soft clip
        for (int c = 0; c < channels; ++c) pcm.push_back(s);
    }
    return pcm;
}

std::vector<std::int16_t> SoundSynth::Effect(const std::string& name, int rate, int channels) const {
    auto it = effects_.find(name);
    if (it == effects_.end()) return {};
    std::vector<float> mono;
    std::uint32_t seed = 1;
    for (const Layer& l : it->second) {
        Render(mono, rate, l.wave, l.from, l.to, l.delay, l.duration, l.volume, l.attack, l.duration,
               l.lowpass, seed++ * 2654435761u);
    }
    return ToPcm(mono, channels);
}

std::vector<std::int16_t> SoundSynth::Music(const std::string& name, int rate, int channels) const {
    auto it = songs_.find(name);
    if (it == songs_.end()) return {};
    const Song& s = it->second;
    // Seconds per step: tempo 120 with 4 steps per beat gives 60 / 120 / 4 = 0.125.
    float step = 60.0f / s.tempo / static_cast<float>(s.stepsPerBeat);
    size_t steps = 0;
    // The longest track sets the loop; a shorter one is not repeated to fill it.
    for (const Track& t : s.tracks) steps = std::max(steps, t.notes.size());
    size_t loop = static_cast<size_t>(static_cast<float>(steps) * step * static_cast<float>(rate));
    // Tracks with an empty "notes" string pass the constructor, so the loop can have no length;
    // returning here also protects the modulo below.
    if (loop == 0) return {};
    std::vector<float> mono(loop, 0.0f);
    std::uint32_t seed = 7;
    for (const Track& t : s.tracks) {
        for (size_t i = 0; i < t.notes.size(); ++i) {
            float f = NoteFrequency(t.notes[i]);
            if (f <= 0) continue;
            float length = step * static_cast<float>(t.length);
            Render(mono, rate, t.wave, f, f * t.sweep, step * static_cast<float>(i), length,
                   t.volume * s.volume, 0.003f, t.decay, t.wave == "noise" ? f : 0, seed++ * 2654435761u);
        }
    }
    // Notes that ring past the end of the loop sound over its start, so the loop has no seam.
    for (size_t i = loop; i < mono.size(); ++i) mono[i % loop] += mono[i];
    // Cut only after the folding, which reads the tail. A long tail wraps more than once: with a
    // loop of 48000, sample 100000 lands on 4000.
    mono.resize(loop);
    return ToPcm(mono, channels);
}

std::vector<std::string> SoundSynth::effectNames() const {
    std::vector<std::string> names;
    for (const auto& [name, layers] : effects_) names.push_back(name);
    return names;
}

std::vector<std::string> SoundSynth::musicNames() const {
    std::vector<std::string> names;
    for (const auto& [name, song] : songs_) names.push_back(name);
    return names;
}

}  // namespace sky
