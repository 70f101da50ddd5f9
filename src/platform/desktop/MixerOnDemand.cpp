// The SDL2_mixer functions the game calls, loaded with the library when sound is first opened (see
// LazyLibrary): headless sessions never load it. Without the library, opening sound fails with the
// reason in SDL_GetError, and the game plays silent as it does without a sound card.
#include <SDL_mixer.h>

#include "platform/desktop/LazyLibrary.h"

namespace sky {
namespace {

struct Mixer {
    decltype(&Mix_OpenAudio) OpenAudio;
    decltype(&Mix_QuerySpec) QuerySpec;
    decltype(&Mix_AllocateChannels) AllocateChannels;
    decltype(&Mix_ReserveChannels) ReserveChannels;
    decltype(&Mix_QuickLoad_RAW) QuickLoad_RAW;
    decltype(&Mix_FreeChunk) FreeChunk;
    decltype(&Mix_PlayChannel) PlayChannel;
    decltype(&Mix_Playing) Playing;
    decltype(&Mix_Volume) Volume;
    decltype(&Mix_MasterVolume) MasterVolume;
    decltype(&Mix_HaltChannel) HaltChannel;
    decltype(&Mix_CloseAudio) CloseAudio;
};

LazyLibrary& Library() {
    static LazyLibrary library("libSDL2_mixer-2.0.so.0");
    return library;
}

// Every function, or none: null when the library or one of them is missing.
Mixer* Load() {
    static Mixer m;
    LazyLibrary& l = Library();
    const bool all = l.Bind(m.OpenAudio, "Mix_OpenAudio") & l.Bind(m.QuerySpec, "Mix_QuerySpec") &
                     l.Bind(m.AllocateChannels, "Mix_AllocateChannels") &
                     l.Bind(m.ReserveChannels, "Mix_ReserveChannels") &
                     l.Bind(m.QuickLoad_RAW, "Mix_QuickLoad_RAW") & l.Bind(m.FreeChunk, "Mix_FreeChunk") &
                     l.Bind(m.PlayChannel, "Mix_PlayChannel") & l.Bind(m.Playing, "Mix_Playing") &
                     l.Bind(m.Volume, "Mix_Volume") & l.Bind(m.MasterVolume, "Mix_MasterVolume") &
                     l.Bind(m.HaltChannel, "Mix_HaltChannel") & l.Bind(m.CloseAudio, "Mix_CloseAudio");
    return all ? &m : nullptr;
}

Mixer* Api() {
    static Mixer* api = Load();
    return api;
}

}  // namespace
}  // namespace sky

using sky::Api;

// Only Mix_OpenAudio can be reached without the library: every other call follows a successful open.
int Mix_OpenAudio(int frequency, Uint16 format, int channels, int chunksize) {
    if (!Api()) return SDL_SetError("%s", sky::Library().problem().c_str());
    return Api()->OpenAudio(frequency, format, channels, chunksize);
}
int Mix_QuerySpec(int* frequency, Uint16* format, int* channels) {
    return Api() ? Api()->QuerySpec(frequency, format, channels) : 0;
}
int Mix_AllocateChannels(int count) {
    return Api() ? Api()->AllocateChannels(count) : 0;
}
int Mix_ReserveChannels(int count) {
    return Api() ? Api()->ReserveChannels(count) : 0;
}
Mix_Chunk* Mix_QuickLoad_RAW(Uint8* memory, Uint32 length) {
    return Api() ? Api()->QuickLoad_RAW(memory, length) : nullptr;
}
void Mix_FreeChunk(Mix_Chunk* chunk) {
    if (Api()) Api()->FreeChunk(chunk);
}
int Mix_PlayChannel(int channel, Mix_Chunk* chunk, int loops) {
    return Api() ? Api()->PlayChannel(channel, chunk, loops) : -1;
}
int Mix_Playing(int channel) {
    return Api() ? Api()->Playing(channel) : 0;
}
int Mix_Volume(int channel, int volume) {
    return Api() ? Api()->Volume(channel, volume) : 0;
}
int Mix_MasterVolume(int volume) {
    return Api() ? Api()->MasterVolume(volume) : 0;
}
int Mix_HaltChannel(int channel) {
    return Api() ? Api()->HaltChannel(channel) : 0;
}
void Mix_CloseAudio(void) {
    if (Api()) Api()->CloseAudio();
}
