#include "platform/sdl/BackgroundPriority.h"

#include <SDL.h>

#ifdef __linux__
#include <sched.h>
#endif

namespace sky {

void TakeBackgroundPriority() {
#ifdef __linux__
    // For one thread only (pid 0 is the caller); lowering needs no privilege.
    sched_param param{};
    if (sched_setscheduler(0, SCHED_IDLE, &param) == 0) return;
#endif
    SDL_SetThreadPriority(SDL_THREAD_PRIORITY_LOW);
}

}  // namespace sky
