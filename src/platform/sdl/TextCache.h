#pragma once
// Texts for the SDL back end: SDL2_ttf with DejaVu Sans (Debian package fonts-dejavu-core), rendered
// white once per text, size and wrap width, and tinted when drawn. Main thread only.
//
// Rendering one text (and opening its font size) costs about a millisecond, so a screen's first draw
// would stall on its labels: the texts a screen will show are queued ahead (Prepare), rendered a few
// per frame within a time budget (Step), and kept for good. Texts met only when drawn are dropped
// once they have not been drawn for a while (the score changes every few frames).

#include <SDL_rect.h>

#include <cstdint>
#include <deque>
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

/// A text's pictures in one texture, so that its outline and its glyphs go to the GPU as one draw call.
struct TextTexture {
    SDL_Texture* texture = nullptr;  ///< owned by the cache
    SDL_Rect fill{};                 ///< the glyphs, white
    SDL_Rect outline{};              ///< the glyphs grown by the outline width, white; empty without outline
    int width = 0, height = 0;       ///< pixels of the fill
    int outlinePx = 0;
    std::uint64_t lastUsed = 0;
    bool pinned = false;  ///< prepared ahead: never dropped
};

/// Everything a text's picture depends on besides its string.
struct TextLook {
    int pixelSize = 0;
    bool bold = false;
    int wrapPx = 0;  ///< 0: breaks only at line breaks
    TextAlign align = TextAlign::Center;
    int outlinePx = 0;  ///< 0: no outline
};

class TextCache {
  public:
    /// Opens the fonts; throws PlatformError naming the font file and its package when one is missing.
    explicit TextCache(SDL_Renderer* renderer);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    /// The text drawn with `look`, rendered now unless it was before. Null for empty text.
    const TextTexture* Get(const std::string& text, const TextLook& look);
    /// Queues the text to be rendered by a later Step and kept for good; one rendered already is kept
    /// for good from now on.
    void Prepare(const std::string& text, const TextLook& look);
    /// Renders queued texts, oldest first, until `seconds` have passed (at least one while any wait).
    void Step(double seconds);
    /// Share of the texts queued by Prepare that are ready to draw, 0 … 1 (1 when none was queued).
    float preparedShare() const;
    /// Drops texts not drawn for a while, except the prepared ones.
    void EndFrame();
    /// Texts rendered so far, by draws and by Step alike.
    int renderCount() const { return renders_; }

    static const char* RegularFontPath();
    static const char* BoldFontPath();

  private:
    /// One font per outline width too: changing a font's outline empties its glyph cache, and a number
    /// that changes would then rasterize and stroke every glyph again (15 times the cost).
    TTF_Font* Font(int pixelSize, bool bold, int outlinePx);
    // Looked up by a view of the text, so drawing a cached text every frame copies nothing.
    using Key = std::tuple<std::string, int, bool, int, int, int>;
    using KeyView = std::tuple<std::string_view, int, bool, int, int, int>;
    static KeyView ViewOf(const std::string& text, const TextLook& look);
    TextTexture* Render(const KeyView& key);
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
    std::map<std::tuple<int, bool, int>, TTF_Font*> fonts_;
    std::map<Key, TextTexture, KeyLess> texts_;
    std::deque<Key> queued_;
    int prepareAsked_ = 0, prepareDone_ = 0, renders_ = 0;
    std::uint64_t frame_ = 1;
};

}  // namespace sky
