#pragma once
// Sprites for the SDL back end: SVG files from assets/sprites rasterized by SDL2_image at the size they
// are drawn (device pixels), kept per size bucket so a sprite drawn at one size is rasterized once.
// Small pictures are packed into shared atlas pages so that the world draws in few calls.
//
// An SVG's width and height are its size in reference pixels (the 540 x 960 canvas); a root attribute
// data-slice="L T R B" (or one number) marks a nine-slice picture (panels, buttons) whose borders keep
// their size when the picture is stretched.
//
// Threads: Prepare() may run on any thread (it reads files and rasterizes into SDL surfaces under a
// lock); Get*() and EndFrame() run on the thread that owns the SDL renderer, which makes the textures.

#include <SDL_rect.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/sdl/TextureAtlas.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace sky {

struct SpriteInfo {
    float width = 0, height = 0;  ///< reference pixels (SVG width/height or viewBox)
    bool sliced = false;
    float slice[4] = {0, 0, 0, 0};  ///< left, top, right, bottom borders, reference pixels
};

/// A rasterized sprite: a rectangle of a texture (small pictures share atlas pages).
struct SpriteTexture {
    SDL_Texture* texture = nullptr;        ///< owned by the cache
    SDL_Rect rect{};                       ///< the picture inside the texture, pixels
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;  ///< the same as texture coordinates
    int width = 0, height = 0;             ///< pixels (rect.w, rect.h)
    float scale = 1;                       ///< texture pixels per reference pixel
    bool inAtlas = false;
    std::uint64_t lastUsed = 0;
};

class SpriteCache {
  public:
    explicit SpriteCache(std::filesystem::path spritesDir);
    ~SpriteCache();
    SpriteCache(const SpriteCache&) = delete;
    SpriteCache& operator=(const SpriteCache&) = delete;

    /// The renderer textures are made for (null: none yet). Changing it drops every texture.
    void SetRenderer(SDL_Renderer* renderer);

    /// Size and slices of a sprite; null when its file is missing or not a readable SVG (logged once,
    /// naming the file). Any thread.
    const SpriteInfo* Info(const std::string& name);
    /// The sprite rasterized at no less than `pixelsPerUnit` texture pixels per reference pixel (rounded
    /// up to a size bucket); null when missing. Main thread.
    const SpriteTexture* Get(const std::string& name, float pixelsPerUnit);
    /// The sprite stretched to exactly `width` x `height` pixels (tiles of a scrolling material).
    const SpriteTexture* GetExact(const std::string& name, int width, int height);
    /// Reads the sprites and rasterizes them at `pixelsPerUnit` into surfaces ahead of use. Any thread.
    void Prepare(const std::vector<std::string>& names, float pixelsPerUnit);
    /// Ends a frame: drops textures that have not been drawn for a while, and starts the atlas over once
    /// it is full. Textures got before stay valid until then. Main thread.
    void EndFrame();

    /// The size bucket at or above a scale: steps of 2^(1/4), so at most 19% extra pixels.
    static float Bucket(float pixelsPerUnit);
    /// Number of rasterizations so far (benchmarks, tests).
    int rasterCount() const { return rasterCount_; }

  private:
    struct File {
        bool ok = false;
        std::string svg;  // the document text
        SpriteInfo info;
    };
    using Key = std::pair<std::string, std::uint64_t>;  // name, packed size

    const File& Load(const std::string& name);  // caller holds mutex_
    SDL_Surface* Rasterize(const File& file, int width, int height, bool stretch);
    const SpriteTexture* Upload(const Key& key, SDL_Surface* surface, float scale, bool pack);
    static std::uint64_t ScaleKey(float bucket);
    static std::uint64_t ExactKey(int width, int height);

    std::filesystem::path dir_;
    SDL_Renderer* renderer_ = nullptr;
    std::mutex mutex_;  // files_ and prepared_
    std::map<std::string, File> files_;
    std::map<Key, SDL_Surface*> prepared_;
    std::map<Key, SpriteTexture> textures_;
    std::unique_ptr<TextureAtlas> atlas_;
    std::uint64_t frame_ = 1;
    std::atomic<int> rasterCount_{0};
};

}  // namespace sky
