#pragma once
// One sprite's SVG document as read from assets/sprites: its text and the size and slices its root
// element declares. Immutable once read, so any thread may rasterize it without a lock.
//
// An SVG's width and height are its size in reference pixels (the 540 x 960 canvas); a root attribute
// data-slice="L T R B" (or one number) marks a nine-slice picture (panels, buttons) whose borders keep
// their size when the picture is stretched.

#include <filesystem>
#include <string>

struct SDL_Surface;

namespace sky {

struct SpriteInfo {
    float width = 0, height = 0;  ///< reference pixels (SVG width/height or viewBox)
    bool sliced = false;
    float slice[4] = {0, 0, 0, 0};  ///< left, top, right, bottom borders, reference pixels
};

class SpriteFile {
  public:
    /// Reads `path`; a missing or unreadable file is logged once, naming it, and is not ok().
    explicit SpriteFile(const std::filesystem::path& path);

    bool ok() const { return ok_; }
    const SpriteInfo& info() const { return info_; }
    /// Pixel size of the picture at `scale` texture pixels per reference pixel (capped at the largest
    /// texture side worth having).
    void PixelSize(float scale, int& width, int& height) const;
    /// The picture at exactly `width` x `height` pixels (ABGR8888), surrounded by `pad` transparent
    /// pixels on every side; `stretch` fills the size whatever the picture's own aspect. Null on failure.
    SDL_Surface* Rasterize(int width, int height, bool stretch, int pad) const;
    /// Whether every pixel of a rasterized picture is fully opaque (false for null).
    static bool Opaque(const SDL_Surface* picture);

  private:
    std::string svg_;
    SpriteInfo info_;
    bool ok_ = false;
};

}  // namespace sky
