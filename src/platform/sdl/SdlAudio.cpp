/*
 * Plays synthesized effects and looping songs through SDL_mixer. Open starts the device, builds
 * the effects at once and has SynthesizeMusic build the songs, on a second thread where threads
 * are enabled. PlayMusic records the wanted song under musicMutex_, and whichever comes second,
 * the request or the finished songs, calls StartMusic.
 */
#include "platform/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "platform/Log.h"
#include "platform/sdl/BackgroundPriority.h"
#include "platform/sdl/SoundSynth.h"

namespace sky {
namespace {
constexpr int kMusicChannel = 0;  // reserved: effects never take it
constexpr int kChannels = 24;

int MixVolume(float v) {
    return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}
}  // namespace

std::unique_ptr<SdlAudio> SdlAudio::Open(const SoundSynth& synth) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        Log::Line(std::string("skyraid: no sound device (") + SDL_GetError() + "); the game plays silent");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    int rate = 0, channels = 0;
    Uint16 format = 0;
    // Mix_QuickLoad_RAW converts nothing, so the clips are made at the rate and channel count the
    // device really opened with.
    Mix_QuerySpec(&rate, &format, &channels);
    Mix_AllocateChannels(kChannels);
    Mix_ReserveChannels(1);
    std::unique_ptr<SdlAudio> audio(new SdlAudio());
    for (const std::string& name : synth.effectNames())
        audio->Add(audio->effects_, name, synth.Effect(name, rate, channels));
#if SKY_THREADS
    // The songs are made while the menu runs: they take what its frames leave.
    audio->musicThread_ = std::thread([a = audio.get(), synth, rate, channels] {
        // synth was captured by value, so this thread doesn't need the caller's object after Open
        // returns.
        TakeBackgroundPriority();
        a->SynthesizeMusic(synth, rate, channels);
    });
#else
    audio->SynthesizeMusic(synth, rate, channels);
#endif
    audio->SetMasterVolume(1.0f);
    return audio;
}

void SdlAudio::SynthesizeMusic(const SoundSynth& synth, int rate, int channels) {
    std::map<std::string, Clip> songs;
    for (const std::string& name : synth.musicNames()) Add(songs, name, synth.Music(name, rate, channels));
    // The slow synthesis above fills a local map without the lock, so PlayMusic waits only for
    // this short hand-over.
    std::lock_guard lock(musicMutex_);
    music_ = std::move(songs);
    musicReady_ = true;
    if (!wantedMusic_.empty()) StartMusic(wantedMusic_);
}

SdlAudio::~SdlAudio() {
    // The thread writes into this object through a raw pointer, so it must end before anything is
    // freed; channels halt next because they read the chunks.
    if (musicThread_.joinable()) musicThread_.join();
    Mix_HaltChannel(-1);
    for (auto* clips : {&effects_, &music_}) {
        for (auto& [name, clip] : *clips) Mix_FreeChunk(clip.chunk);
    }
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::Add(std::map<std::string, Clip>& into, const std::string& name,
                   std::vector<std::int16_t> samples) {
    if (samples.empty()) return;
    Clip& clip = into[name];
    clip.samples = std::move(samples);
    // The chunk points into clip.samples without copying, so the samples are moved in first and
    // must not be resized later.
    clip.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(clip.samples.data()),
                                   static_cast<Uint32>(clip.samples.size() * sizeof(std::int16_t)));
}

void SdlAudio::SetMasterVolume(float v) {
    Audio::SetMasterVolume(v);
    Mix_MasterVolume(MixVolume(v));
}

void SdlAudio::Play(const std::string& clip, float volume) {
    Audio::Play(clip, volume);
    auto it = effects_.find(clip);
    if (it == effects_.end() || !it->second.chunk) {
        if (!warned_[clip]) Log::Line("skyraid: no sound effect '" + clip + "' in sounds/synth.json");
        warned_[clip] = true;
        return;
    }
    int channel = Mix_PlayChannel(-1, it->second.chunk, 0);
    // The channel is known only once playing starts; -1 means none was free and the effect is
    // dropped.
    if (channel >= 0) Mix_Volume(channel, MixVolume(volume));
}

void SdlAudio::PlayMusic(const std::string& clip) {
    std::lock_guard lock(musicMutex_);
    wantedMusic_ = clip;
    if (musicReady_) StartMusic(clip);
}

void SdlAudio::StartMusic(const std::string& clip) {
    if (clip == playingMusic_ && Mix_Playing(kMusicChannel)) return;
    auto it = music_.find(clip);
    // An unknown name leaves the current song playing and playingMusic_ unchanged.
    if (it == music_.end() || !it->second.chunk) {
        if (!musicWarned_[clip]) Log::Line("skyraid: no music '" + clip + "' in sounds/synth.json");
        musicWarned_[clip] = true;
        return;
    }
    playingMusic_ = clip;
    Mix_Volume(kMusicChannel, MIX_MAX_VOLUME);
    Mix_PlayChannel(kMusicChannel, it->second.chunk, -1);
}

}  // namespace sky
