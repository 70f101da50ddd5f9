/*
 * Ties the name "AudioSource" to its component class in the registry it is given.
 */
#include "platform/audio/AudioComponents.h"

#include "platform/ComponentRegistry.h"
#include "platform/audio/AudioSource.h"

namespace sky {

void RegisterAudioComponents(ComponentRegistry& registry) {
    registry.Register<AudioSource>("AudioSource");
}

}  // namespace sky
