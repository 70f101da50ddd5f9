#pragma once
// Background threads (sprite rasterizing, music synthesis) share cores with the frame. At a merely low
// priority the scheduler still lets them finish their time slice when the frame thread wakes, which
// on one core is a whole tick (4 ms) of a 16.7 ms frame. Idle scheduling (Linux) runs them only when
// the core has nothing else to do and gives the core back the moment the frame thread is ready.

namespace sky {

/// Puts the calling thread in the background: idle scheduling where there is one, else SDL's low
/// thread priority.
void TakeBackgroundPriority();

}  // namespace sky
