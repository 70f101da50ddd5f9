#pragma once
// Rasterizes sprites ahead of use, off the frame: a queue of pictures to make and a list of finished
// ones. Step() does the work, a share at a time; it runs on a worker thread of its own on desktop, or a
// share per frame where there are no threads (the web), through the same code. Locks are held only to
// move one job or one finished picture in or out, never while reading a file or rasterizing, so a frame
// never waits for the worker.
//
// Threads: Request(), TakeFinished() and File() may run on any thread; Step() on one thread at a time.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/sdl/SpriteFile.h"

struct SDL_Surface;

namespace sky {

/// One picture to make: a sprite at a scale (texture pixels per reference pixel), or stretched to an
/// exact size.
struct SpriteJob {
    std::string name;
    float scale = 1;
    int exactWidth = 0, exactHeight = 0;  ///< both > 0: stretched to exactly this size
    int pad = 0;                          ///< transparent pixels around it (atlas pictures)
    bool pinned = false;                  ///< part of the prepared set: kept for good
    bool loading = false;                 ///< part of what the loading screen waits for
};

/// A finished picture; the receiver owns the surface (null when the sprite could not be rasterized).
struct PreparedSprite {
    SpriteJob job;
    SDL_Surface* surface = nullptr;
    bool opaque = false;  ///< every pixel fully opaque (known here, off the frame, for the drawing)
};

class SpritePreparer {
  public:
    /// `worker`: a thread of its own does the work; otherwise the owner calls Step() (once a frame).
    SpritePreparer(std::filesystem::path spritesDir, bool worker);
    ~SpritePreparer();
    SpritePreparer(const SpritePreparer&) = delete;
    SpritePreparer& operator=(const SpritePreparer&) = delete;

    /// The sprite's file, read on first use; never null (a missing file is not ok()). Any thread.
    const SpriteFile& File(const std::string& name);
    /// Queues a picture; `urgent` ones (a frame is drawing without them) go first.
    void Request(SpriteJob job, bool urgent);
    /// Rasterizes queued pictures for about `seconds` (at least one); true while more are queued.
    bool Step(double seconds);
    /// Moves the finished pictures into `out` (appended). Any thread.
    void TakeFinished(std::vector<PreparedSprite>& out);
    bool threaded() const { return worker_.joinable(); }
    /// Rasterizations so far (benchmarks, tests).
    int rasterCount() const { return rasterCount_.load(); }

  private:
    bool Next(SpriteJob& job);
    void Work();

    std::filesystem::path dir_;
    std::mutex filesMutex_;  // files_: held for a lookup or an insertion only
    std::map<std::string, std::unique_ptr<SpriteFile>> files_;
    std::mutex mutex_;  // jobs_, finished_, stop_
    std::condition_variable wake_;
    std::deque<SpriteJob> jobs_;
    std::vector<PreparedSprite> finished_;
    bool stop_ = false;
    std::atomic<int> rasterCount_{0};
    std::thread worker_;
};

}  // namespace sky
