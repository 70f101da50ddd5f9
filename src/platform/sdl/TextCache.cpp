/*
 * Keeps rendered texts as white textures, keyed by the string and by everything else that shapes
 * the picture. Get returns a cached texture or renders it on the spot; Prepare queues a text, and
 * Step renders queued ones within a time budget and pins them. Render is the common path: it draws
 * the fill, adds an outline below it in its own colourless layer when asked, and uploads both as
 * one texture. EndFrame has to be called once per frame, because its counter is the clock by which
 * unpinned texts age.
 */
#include "platform/sdl/TextCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <filesystem>

#include "platform/PlatformError.h"

namespace sky {
namespace {
// Counted in EndFrame calls: about two seconds at 60 frames a second.
constexpr std::uint64_t kKeepFrames = 120;

void CheckFont(const char* path) {
    if (!std::filesystem::exists(path)) {
        throw PlatformError(std::string("the font ") + path +
                            " is missing: install the Debian package fonts-dejavu-core (scripts/setup does)");
    }
}

int WrapAlign(TextAlign a) {
    switch (a) {
        case TextAlign::Left:
            return TTF_WRAPPED_ALIGN_LEFT;
        case TextAlign::Right:
            return TTF_WRAPPED_ALIGN_RIGHT;
        default:
            return TTF_WRAPPED_ALIGN_CENTER;
    }
}

// The text in white, ARGB8888; null on failure.
SDL_Surface* RenderWhite(TTF_Font* font, const std::string& text, int wrapPx, int align) {
    // White, because a texture's colour modulation multiplies: one picture can then be tinted to
    // whatever colour a draw needs.
    SDL_Color white{255, 255, 255, 255};
    // Set before each render, since one font is shared by texts of different alignment.
    TTF_SetFontWrappedAlign(font, WrapAlign(static_cast<TextAlign>(align)));
    // Wrap length 0 breaks only at line breaks.
    return TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white,
                                          static_cast<Uint32>(std::max(wrapPx, 0)));
}

// Copies `picture` to (x, y) of `to` with a one-pixel frame repeating its edge pixels (cut off at the
// borders of `to`): a filtered sample next to its edge then reads what a texture of its own would give
// there, however close another picture lies.
void PlaceClamped(SDL_Surface* picture, SDL_Surface* to, int x, int y) {
    // Copied without blending, so the alpha arrives unchanged and soft edges do not mix with what
    // `to` holds.
    SDL_SetSurfaceBlendMode(picture, SDL_BLENDMODE_NONE);
    const int w = picture->w, h = picture->h;
    // Each axis is split into first pixel, whole picture and last pixel. For a picture 10 wide at
    // x = 5, source column 0 goes to 4, columns 0 to 9 go to 5 to 14, and column 9 is repeated at
    // 15.
    const int fromX[3] = {0, 0, w - 1}, spanX[3] = {1, w, 1}, toX[3] = {x - 1, x, x + w};
    const int fromY[3] = {0, 0, h - 1}, spanY[3] = {1, h, 1}, toY[3] = {y - 1, y, y + h};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            SDL_Rect from{fromX[i], fromY[j], spanX[i], spanY[j]}, at{toX[i], toY[j], spanX[i], spanY[j]};
            SDL_BlitSurface(picture, &from, to, &at);
        }
    }
}

// The outline above the fill, two pixels apart (each one's repeated edge), in one surface.
SDL_Surface* Stacked(SDL_Surface* outline, SDL_Surface* fill) {
    // With an outline 24 high and a fill 20 high the surface is 46 high and the fill starts at row
    // 26; rows 24 and 25 hold the two repeated edges. Render sets fill.y by the same sum, so the
    // two must change together.
    SDL_Surface* both = SDL_CreateRGBSurfaceWithFormat(
        0, std::max(outline->w, fill->w), outline->h + 2 + fill->h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!both) return nullptr;
    SDL_FillRect(both, nullptr, 0);
    PlaceClamped(outline, both, 0, 0);
    PlaceClamped(fill, both, 0, outline->h + 2);
    return both;
}
}  // namespace

const char* TextCache::RegularFontPath() {
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}
const char* TextCache::BoldFontPath() {
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
}

TextCache::TextCache(SDL_Renderer* renderer) : renderer_(renderer) {
    CheckFont(RegularFontPath());
    CheckFont(BoldFontPath());
    // SDL_ttf counts its initializations, so it is started here only if nothing else has done so.
    if (!TTF_WasInit() && TTF_Init() != 0) throw PlatformError(std::string("TTF_Init: ") + TTF_GetError());
}

// Textures belong to their renderer, so the cache has to be destroyed while the renderer still
// exists.
TextCache::~TextCache() {
    for (auto& [key, t] : texts_) SDL_DestroyTexture(t.texture);
    for (auto& [key, f] : fonts_) TTF_CloseFont(f);
}

// The font stays owned by the cache and open until the destructor. A failed open throws before
// anything is stored, so fonts_ never holds a null.
TTF_Font* TextCache::Font(int pixelSize, bool bold, int outlinePx) {
    auto key = std::make_tuple(pixelSize, bold, outlinePx);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(bold ? BoldFontPath() : RegularFontPath(), pixelSize);
    if (!f) throw PlatformError(std::string("cannot open the font: ") + TTF_GetError());
    TTF_SetFontOutline(f, outlinePx);
    return fonts_[key] = f;
}

TextCache::KeyView TextCache::ViewOf(const std::string& text, const TextLook& look) {
    // The view points into `text` and is good only as long as that string lives. Sizes above 512
    // are cut to 512, so a request for 600 finds the same entry as one for 512.
    return {text,        std::min(look.pixelSize, 512), look.bold,
            look.wrapPx, static_cast<int>(look.align),  look.outlinePx};
}

// On failure nothing is stored and null is returned, so a later Get for the same text tries again.
TextTexture* TextCache::Render(const KeyView& key) {
    const auto& [text, pixelSize, bold, wrapPx, align, outlinePx] = key;
    // SDL_ttf needs a terminated string, which a string_view does not promise.
    const std::string copy(text);
    SDL_Surface* fill = RenderWhite(Font(pixelSize, bold, 0), copy, wrapPx, align);
    if (!fill) return nullptr;
    TextTexture t;
    t.width = fill->w;
    t.height = fill->h;
    t.fill = {0, 0, fill->w, fill->h};
    SDL_Surface* picture = fill;
    if (outlinePx > 0) {
        // If the outline cannot be rendered, the text is still cached with its fill alone and an
        // empty outline rectangle.
        if (SDL_Surface* outline = RenderWhite(Font(pixelSize, bold, outlinePx), copy, wrapPx, align)) {
            picture = Stacked(outline, fill);
            t.outline = {0, 0, outline->w, outline->h};
            t.fill.y = outline->h + 2;
            t.outlinePx = outlinePx;
            SDL_FreeSurface(outline);
            SDL_FreeSurface(fill);
        }
    }
    // `picture` is null when stacking failed. Both sources are already freed by then, and freeing
    // a null surface does nothing.
    t.texture = picture ? SDL_CreateTextureFromSurface(renderer_, picture) : nullptr;
    SDL_FreeSurface(picture);
    if (!t.texture) return nullptr;
    SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
    t.lastUsed = frame_;
    ++renders_;
    // Map entries do not move when others are added or erased, so the pointer holds until EndFrame
    // drops this text.
    return &(texts_[Key{copy, pixelSize, bold, wrapPx, align, outlinePx}] = t);
}

const TextTexture* TextCache::Get(const std::string& text, const TextLook& look) {
    if (text.empty() || look.pixelSize < 1) return nullptr;
    const KeyView key = ViewOf(text, look);
    if (auto it = texts_.find(key); it != texts_.end()) {
        it->second.lastUsed = frame_;
        return &it->second;
    }
    return Render(key);
}

void TextCache::Prepare(const std::string& text, const TextLook& look) {
    if (text.empty() || look.pixelSize < 1) return;
    const KeyView key = ViewOf(text, look);
    if (auto it = texts_.find(key); it != texts_.end()) {
        // Already rendered, so it is pinned without entering the queue or the counts behind
        // preparedShare.
        it->second.pinned = true;
        return;
    }
    // Takes the capped size from the key rather than from `look`, so that a later Get finds the
    // entry. A text asked for twice before Step runs is queued and counted twice; the second pass
    // just finds the first one's texture.
    queued_.emplace_back(text, std::get<1>(key), look.bold, look.wrapPx, static_cast<int>(look.align),
                         look.outlinePx);
    ++prepareAsked_;
}

void TextCache::Step(double seconds) {
    const Uint64 start = SDL_GetPerformanceCounter();
    const auto limit = static_cast<Uint64>(seconds * static_cast<double>(SDL_GetPerformanceFrequency()));
    while (!queued_.empty()) {
        // The key views the string at the front of the queue, so the entry may be popped only
        // after the lookup and the render are done.
        const KeyView key = KeyLess::View(queued_.front());
        auto it = texts_.find(key);
        TextTexture* t = it != texts_.end() ? &it->second : Render(key);
        if (t) t->pinned = true;  // one that will not render fails its draws the same way
        queued_.pop_front();
        // Failed texts count as done as well; otherwise the share would never reach 1 and anything
        // waiting for it would hang.
        ++prepareDone_;
        // The clock is read after a text is finished, so one is handled even with no time left.
        if (SDL_GetPerformanceCounter() - start >= limit) return;
    }
}

float TextCache::preparedShare() const {
    return prepareAsked_ == 0 ? 1.0f : static_cast<float>(prepareDone_) / static_cast<float>(prepareAsked_);
}

void TextCache::EndFrame() {
    ++frame_;
    for (auto it = texts_.begin(); it != texts_.end();) {
        // A text last used in frame 1 is still kept at frame 121, a difference of 120, and goes at
        // frame 122.
        if (!it->second.pinned && frame_ - it->second.lastUsed > kKeepFrames) {
            SDL_DestroyTexture(it->second.texture);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace sky
