/*
 * Sends a clip to the engine's audio, on request or on enabling, as looping music or as a single
 * play.
 */
#include "platform/audio/AudioSource.h"

#include "platform/ContentReader.h"
#include "platform/Engine.h"
#include "platform/audio/Audio.h"

namespace sky {

void AudioSource::Play() {
    if (clip.empty()) return;
    if (loop) {
        // PlayMusic takes no volume, so `volume` shapes one-shot plays only.
        engine().audio().PlayMusic(clip);
    } else {
        engine().audio().Play(clip, volume);
    }
}

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::Load(ContentReader& reader) {
    reader.Read("clip", clip);
    reader.Read("volume", volume, {.min = 0.0, .max = 1.0});
    reader.Read("playOnAwake", playOnAwake);
    reader.Read("loop", loop);
}

}  // namespace sky
