#pragma once
// Sprites for the SDL back end: SVG files from assets/sprites rasterized at the size they are drawn
// (device pixels, in size buckets), made into textures; small pictures share atlas pages so the world
// draws in few calls.
//
// Pictures are made ahead of use by a SpritePreparer (a worker thread, or a share of each frame where
// there are no threads) and uploaded a few per frame within a time budget, so a frame never rasterizes
// and never uploads much. Prepare() queues the set the game can show (at loading); its share done is
// what the loading screen waits for. A picture asked for at a size not made yet is drawn from the
// nearest size there is while the right one is made; only when a sprite has no picture at all is it
// left out of that frame. In Immediate mode (off-screen screenshots, tests) a missing picture is made
// in the frame that asks for it, through the same steps.
//
// Threads: everything here runs on the thread that owns the SDL renderer.

#include <SDL_rect.h>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/sdl/SpriteFile.h"
#include "platform/sdl/SpritePreparer.h"
#include "platform/sdl/TextureAtlas.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace sky {

/// A rasterized sprite: a rectangle of a texture (small pictures share atlas pages).
struct SpriteTexture {
    SDL_Texture* texture = nullptr;        ///< owned by the cache
    SDL_Rect rect{};                       ///< the picture inside the texture, pixels
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;  ///< the same as texture coordinates
    int width = 0, height = 0;             ///< pixels (rect.w, rect.h)
    float scale = 1;                       ///< texture pixels per reference pixel
    bool inAtlas = false;
    bool exact = false;   ///< made for an exact size (GetExact)
    bool pinned = false;  ///< part of the prepared set: never dropped
    bool opaque = false;  ///< every pixel of the picture fully opaque: may be drawn without blending
    std::uint64_t lastUsed = 0;
};

class SpriteCache {
  public:
    enum class Mode {
        Immediate,   ///< a missing picture is made at once (off-screen drawing, tests)
        Worker,      ///< made on a worker thread (a share of each frame in builds without threads)
        FrameShare,  ///< made a share of each frame (no threads)
    };
    /// Time each frame may spend, seconds (content: settings/window.json "sprites").
    struct Budget {
        double upload = 0.002;   ///< uploading finished pictures
        double prepare = 0.004;  ///< rasterizing, in FrameShare mode
    };

    SpriteCache(std::filesystem::path spritesDir, Mode mode = Mode::Immediate);
    ~SpriteCache();
    SpriteCache(const SpriteCache&) = delete;
    SpriteCache& operator=(const SpriteCache&) = delete;

    /// The renderer textures are made for (null: none yet). Changing it drops every texture.
    void SetRenderer(SDL_Renderer* renderer);
    void SetBudget(const Budget& budget) { budget_ = budget; }

    /// Size and slices of a sprite; null when its file is missing or not a readable SVG (logged once,
    /// naming the file).
    const SpriteInfo* Info(const std::string& name);
    /// The sprite at about `pixelsPerUnit` texture pixels per reference pixel; null while it has no
    /// picture at all, or when it is missing.
    const SpriteTexture* Get(const std::string& name, float pixelsPerUnit);
    /// The sprite stretched to `width` x `height` pixels (tiles of a scrolling material); until that
    /// size is made, another picture of the sprite.
    const SpriteTexture* GetExact(const std::string& name, int width, int height);
    /// Queues the sprites the game can show, at `pixelsPerUnit` and (small ones) twice that, so that
    /// growing effects need no new picture. They are kept for good.
    void Prepare(const std::vector<std::string>& names, float pixelsPerUnit);
    /// Starts a frame: its share of rasterizing (FrameShare) and uploads within the budget.
    void BeginFrame();
    /// Ends a frame: drops pictures made on demand that have not been drawn for a while. Textures got
    /// before stay valid until then.
    void EndFrame();

    /// Share of the prepared set ready to draw, 0 … 1 (1 when nothing was queued).
    float preparedShare() const;
    /// The size bucket at or above a scale: steps of 2^(1/4), so at most 19% extra pixels.
    static float Bucket(float pixelsPerUnit);
    int rasterCount() const { return preparer_.rasterCount(); }
    /// Finished pictures waiting for their upload.
    int uploadsWaiting() const { return static_cast<int>(arrived_.size()); }

  private:
    struct Entry {
        const SpriteFile* file = nullptr;
        std::deque<SpriteTexture> textures;  // a deque: pointers handed out survive an upload
        std::vector<std::uint64_t> asked;    // sizes requested and not arrived yet
    };
    Entry& Find(const std::string& name);
    static SpriteTexture* Pick(Entry& entry, float pixelsPerUnit);
    static SpriteTexture* Nearest(Entry& entry, float pixelsPerUnit);
    static SpriteTexture* Exact(Entry& entry, int width, int height);
    const SpriteTexture* Use(SpriteTexture* t) const;
    bool Ask(Entry& entry, SpriteJob job, bool urgent);
    void MakeNow();
    void Upload(PreparedSprite& prepared);
    bool Place(SDL_Surface* surface, int pad, SpriteTexture& t);
    static std::uint64_t KeyOf(const SpriteJob& job);

    Mode mode_;
    Budget budget_;
    SpritePreparer preparer_;
    SDL_Renderer* renderer_ = nullptr;
    std::unordered_map<std::string, Entry> entries_;
    std::unique_ptr<TextureAtlas> atlas_;
    std::vector<PreparedSprite> arrived_;
    std::uint64_t frame_ = 1;
    int loadingAsked_ = 0, loadingReady_ = 0;
};

}  // namespace sky
