/*
 * Turns queued sprite jobs into finished surfaces, on its own thread or in slices of the caller's
 * time. Request fills jobs_, Step takes jobs from the front, rasterizes them and appends to
 * finished_, and TakeFinished hands the surfaces and their ownership on. The queue and results
 * share one mutex and the file cache has another, and neither is held while a picture is made.
 */
#include "platform/sdl/SpritePreparer.h"

#include <SDL.h>

#include <chrono>

#include "platform/sdl/BackgroundPriority.h"

namespace sky {

SpritePreparer::SpritePreparer(std::filesystem::path spritesDir, bool worker) : dir_(std::move(spritesDir)) {
    // The thread starts in the constructor's body, after every member has been initialized, so
    // Work can use them at once.
    if (worker) worker_ = std::thread([this] { Work(); });
}

SpritePreparer::~SpritePreparer() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        jobs_.clear();
    }
    wake_.notify_all();
    // The worker may still be finishing one picture and append it, so it must have ended before
    // finished_ is walked and freed.
    if (worker_.joinable()) worker_.join();
    for (PreparedSprite& p : finished_) SDL_FreeSurface(p.surface);
}

const SpriteFile& SpritePreparer::File(const std::string& name) {
    {
        std::lock_guard lock(filesMutex_);
        if (auto it = files_.find(name); it != files_.end()) return *it->second;
    }
    // Read outside the lock; if another thread read it meanwhile, its copy wins and this one is dropped.
    auto file = std::make_unique<SpriteFile>(dir_ / (name + ".svg"));
    std::lock_guard lock(filesMutex_);
    // The map holds pointers and nothing is erased from it, so the returned reference stays good
    // for the preparer's lifetime.
    return *files_.try_emplace(name, std::move(file)).first->second;
}

void SpritePreparer::Request(SpriteJob job, bool urgent) {
    {
        std::lock_guard lock(mutex_);
        // Urgent jobs go to the front one by one, so among several the newest runs first.
        if (urgent)
            jobs_.push_front(std::move(job));
        else
            jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

bool SpritePreparer::Next(SpriteJob& job) {
    std::lock_guard lock(mutex_);
    if (jobs_.empty() || stop_) return false;
    job = std::move(jobs_.front());
    jobs_.pop_front();
    return true;
}

bool SpritePreparer::Step(double seconds) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    SpriteJob job;
    while (Next(job)) {
        const SpriteFile& file = File(job.name);
        int w = job.exactWidth, h = job.exactHeight;
        const bool exact = w > 0 && h > 0;
        if (!exact) file.PixelSize(job.scale, w, h);
        SDL_Surface* surface = file.Rasterize(w, h, exact, job.pad);
        const bool opaque = SpriteFile::Opaque(surface);
        ++rasterCount_;
        {
            std::lock_guard lock(mutex_);
            // A failed picture is delivered too, with a null surface, so the receiver learns that
            // the job is over.
            finished_.push_back({std::move(job), surface, opaque});
        }
        // Tested after a job, so even a budget of 0 makes one picture.
        if (Clock::now() >= end) break;
    }
    std::lock_guard lock(mutex_);
    return !jobs_.empty();
}

void SpritePreparer::TakeFinished(std::vector<PreparedSprite>& out) {
    std::lock_guard lock(mutex_);
    for (PreparedSprite& p : finished_) out.push_back(std::move(p));
    finished_.clear();
}

void SpritePreparer::Work() {
    // Frames come first: where the worker shares a core with the frame (a small phone, a loaded
    // machine), it takes what the frame leaves.
    TakeBackgroundPriority();
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            // The condition is tested under the lock, so a job queued before the wait began is not
            // missed and a spurious wake-up does no harm.
            wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
            if (stop_) return;
        }
        Step(1.0);
    }
}

}  // namespace sky
