/*
 * Lowers the calling thread's priority through SDL, ignoring a refusal.
 */
#include "platform/sdl/BackgroundPriority.h"

#include <SDL.h>

namespace sky {

void TakeBackgroundPriority() {
    SDL_SetThreadPriority(SDL_THREAD_PRIORITY_LOW);
}

}  // namespace sky
