// When sprites are made: ahead of use, a share per frame or on a worker, never inside the frame that
// draws them; sizes not made yet draw from a stand-in; uploads are spread over frames.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "fixtures/HeadlessSession.h"
#include "platform/sdl/SpriteCache.h"

namespace sky {
namespace {

// Drives a SpriteCache by hand, without a window: the fixture writes two small SVG files, and each
// test asks for pictures, runs empty frames and watches the counters. A request made through Get
// or Prepare is only noted; the BeginFrame and EndFrame pair in Frame lets the pictures be made
// and uploaded. The tests therefore alternate asking and Frame, and read rasterCount,
// uploadsWaiting and preparedShare in between. Make must run first, as it creates the cache that
// Frame uses.
class SpriteCacheTest : public ::testing::Test {
  protected:
    SpriteCacheTest() {
        for (const char* name : {"a", "b"}) {
            std::ofstream(dir_.path() / (std::string(name) + ".svg"))
                << R"(<svg xmlns="http://www.w3.org/2000/svg" width="96" height="64"><rect width="96" height="64" fill="#ffffff"/></svg>)";
        }
        target_ = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ABGR8888);
        sdl_ = SDL_CreateSoftwareRenderer(target_);
    }
    ~SpriteCacheTest() override {
        // The cache goes before the renderer, because destroying an SDL renderer also frees its
        // textures; the surface goes last, as the software renderer draws into it.
        cache_.reset();
        SDL_DestroyRenderer(sdl_);
        SDL_FreeSurface(target_);
    }
    // Replaces any earlier cache, so the returned reference holds only until the next Make or the
    // fixture's end.
    SpriteCache& Make(SpriteCache::Mode mode, SpriteCache::Budget budget) {
        cache_ = std::make_unique<SpriteCache>(dir_.path(), mode);
        cache_->SetRenderer(sdl_);
        cache_->SetBudget(budget);
        return *cache_;
    }
    void Frame() {
        cache_->BeginFrame();
        cache_->EndFrame();
    }

    testing::TempDir dir_;
    SDL_Surface* target_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<SpriteCache> cache_;
};

TEST_F(SpriteCacheTest, AFrameNeverRasterizesAndASizeNotMadeYetDrawsFromAStandIn) {
    SpriteCache& cache = Make(SpriteCache::Mode::FrameShare, {.upload = 1, .prepare = 0});
    EXPECT_EQ(cache.Get("a", 1), nullptr) << "nothing to draw yet";
    EXPECT_EQ(cache.rasterCount(), 0) << "and nothing made while drawing";
    Frame();
    const SpriteTexture* one = cache.Get("a", 1);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->width, 96);
    EXPECT_EQ(one->height, 64);

    const SpriteTexture* stand = cache.Get("a", 3);
    ASSERT_NE(stand, nullptr);
    EXPECT_EQ(stand->scale, 1) << "the picture there is, while the bigger one is made";
    EXPECT_EQ(cache.rasterCount(), 1);
    Frame();
    const SpriteTexture* three = cache.Get("a", 3);
    ASSERT_NE(three, nullptr);
    EXPECT_GE(three->scale, 3);
    EXPECT_EQ(cache.rasterCount(), 2);

    // Scales from half a picture's own to one bucket above it are served by it: no new picture.
    for (float k : {1.8f, 2.5f, 3.9f}) EXPECT_EQ(cache.Get("a", k), three) << k;
    // A Get that had asked for a new size would be served in this frame, so the unchanged count
    // proves that none did.
    Frame();
    EXPECT_EQ(cache.rasterCount(), 2);
    EXPECT_EQ(cache.Get("missing", 1), nullptr);
}

TEST_F(SpriteCacheTest, ThePreparedSetUploadsAPictureAFrameWithinABudgetAndIsKept) {
    SpriteCache& cache = Make(SpriteCache::Mode::FrameShare, {.upload = 0, .prepare = 10});
    EXPECT_EQ(cache.preparedShare(), 1) << "nothing asked, nothing to wait for";
    cache.Prepare({"a", "b", "missing"}, 1);
    EXPECT_EQ(cache.preparedShare(), 0);
    Frame();
    EXPECT_EQ(cache.rasterCount(), 4) << "both at the screen's scale and at twice it";
    EXPECT_EQ(cache.uploadsWaiting(), 3) << "one upload in a frame without upload time";
    // One of two: the share leaves out "missing", which has no file, and the double-size pictures.
    // Both pictures at scale 1 are uploaded before the doubles, so the second frame completes the
    // share with two uploads still waiting.
    EXPECT_EQ(cache.preparedShare(), 0.5f);
    Frame();
    EXPECT_EQ(cache.preparedShare(), 1);
    for (int i = 0; i < 2; ++i) Frame();
    EXPECT_EQ(cache.uploadsWaiting(), 0);
    for (int i = 0; i < 700; ++i) Frame();  // longer than pictures made on demand are kept
    const int made = cache.rasterCount();
    for (float k : {1.0f, 2.0f}) {
        const SpriteTexture* t = cache.Get("b", k);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->scale, k);
    }
    // Had either Get found its picture dropped, this frame would make it again and raise the
    // count.
    Frame();
    EXPECT_EQ(cache.rasterCount(), made);
}

TEST_F(SpriteCacheTest, AWorkerPreparesWhileFramesGoOn) {
    SpriteCache& cache = Make(SpriteCache::Mode::Worker, {});
    cache.Prepare({"a", "b"}, 1);
    // The time limit turns a worker that never finishes into a failed check instead of a hang.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int frames = 0;
    while (cache.preparedShare() < 1 && std::chrono::steady_clock::now() < deadline) {
        Frame();
        ++frames;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(cache.preparedShare(), 1);
    // Holds only if the share was still below 1 right after Prepare.
    EXPECT_GE(frames, 1);
    ASSERT_NE(cache.Get("a", 1), nullptr);
    EXPECT_EQ(cache.Get("a", 1)->width, 96);
}

}  // namespace
}  // namespace sky
