#pragma once
// Texts for the SDL back end: SDL2_ttf with DejaVu Sans (Debian package fonts-dejavu-core), rendered
// white once per text, size and wrap width, and tinted when drawn. Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <tuple>

#include "platform/ui/Text.h"

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace sky {

struct TextTexture {
    SDL_Texture* fill = nullptr;     ///< the glyphs, white; owned by the cache
    SDL_Texture* outline = nullptr;  ///< the glyphs grown by the outline width, white; null without outline
    int width = 0, height = 0;       ///< pixels of the fill
    int outlinePx = 0;
    std::uint64_t lastUsed = 0;
};

class TextCache {
  public:
    /// Opens the fonts; throws PlatformError naming the font file and its package when one is missing.
    explicit TextCache(SDL_Renderer* renderer);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    /// The text at `pixelSize`, wrapped at `wrapPx` (0: only at line breaks). Null for empty text.
    const TextTexture* Get(const std::string& text, int pixelSize, bool bold, int wrapPx, TextAlign align,
                           int outlinePx);
    /// Drops texts not drawn for a while (the score changes every few frames).
    void EndFrame();

    static const char* RegularFontPath();
    static const char* BoldFontPath();

  private:
    TTF_Font* Font(int pixelSize, bool bold);
    // Looked up by a view of the text, so drawing a cached text every frame copies nothing.
    using Key = std::tuple<std::string, int, bool, int, int, int>;
    using KeyView = std::tuple<std::string_view, int, bool, int, int, int>;
    struct KeyLess {
        using is_transparent = void;
        static KeyView View(const KeyView& k) { return k; }
        static KeyView View(const Key& k) {
            return {std::get<0>(k), std::get<1>(k), std::get<2>(k),
                    std::get<3>(k), std::get<4>(k), std::get<5>(k)};
        }
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            return View(a) < View(b);
        }
    };

    SDL_Renderer* renderer_;
    std::map<std::pair<int, bool>, TTF_Font*> fonts_;
    std::map<Key, TextTexture, KeyLess> texts_;
    std::uint64_t frame_ = 1;
};

}  // namespace sky
