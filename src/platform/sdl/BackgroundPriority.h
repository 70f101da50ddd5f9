#pragma once
// Background threads (sprite rasterizing, music synthesis) share cores with the frame, so they run at
// the lowest ordinary priority. Not under idle scheduling, although that gives the core back to the
// frame sooner: an idle thread gets nothing while any other program keeps the cores busy, and the
// loading screen waits for the sprite worker (on a machine busy building, it waited many seconds).

namespace sky {

/// Puts the calling thread, and only it, at the lowest ordinary priority.
void TakeBackgroundPriority();

}  // namespace sky
