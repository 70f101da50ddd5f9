#include "platform/sdl/TextCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <filesystem>

#include "platform/PlatformError.h"

namespace sky {
namespace {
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

SDL_Texture* RenderWhite(SDL_Renderer* renderer, TTF_Font* font, const std::string& text, int wrapPx,
                         int align, int& w, int& h) {
    SDL_Color white{255, 255, 255, 255};
    TTF_SetFontWrappedAlign(font, WrapAlign(static_cast<TextAlign>(align)));
    // Wrap length 0 breaks only at line breaks.
    SDL_Surface* s =
        TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white, static_cast<Uint32>(std::max(wrapPx, 0)));
    if (!s) return nullptr;
    w = s->w;
    h = s->h;
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, s);
    SDL_FreeSurface(s);
    if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return t;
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
    if (!TTF_WasInit() && TTF_Init() != 0) throw PlatformError(std::string("TTF_Init: ") + TTF_GetError());
}

TextCache::~TextCache() {
    for (auto& [key, t] : texts_) {
        SDL_DestroyTexture(t.fill);
        if (t.outline) SDL_DestroyTexture(t.outline);
    }
    for (auto& [key, f] : fonts_) TTF_CloseFont(f);
}

TTF_Font* TextCache::Font(int pixelSize, bool bold, int outlinePx) {
    auto key = std::make_tuple(pixelSize, bold, outlinePx);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(bold ? BoldFontPath() : RegularFontPath(), pixelSize);
    if (!f) throw PlatformError(std::string("cannot open the font: ") + TTF_GetError());
    TTF_SetFontOutline(f, outlinePx);
    return fonts_[key] = f;
}

TextCache::KeyView TextCache::ViewOf(const std::string& text, const TextLook& look) {
    return {text,        std::min(look.pixelSize, 512), look.bold,
            look.wrapPx, static_cast<int>(look.align),  look.outlinePx};
}

TextTexture* TextCache::Render(const KeyView& key) {
    const auto& [text, pixelSize, bold, wrapPx, align, outlinePx] = key;
    const std::string copy(text);
    TextTexture t;
    t.fill = RenderWhite(renderer_, Font(pixelSize, bold, 0), copy, wrapPx, align, t.width, t.height);
    if (!t.fill) return nullptr;
    if (outlinePx > 0) {
        int w = 0, h = 0;
        t.outline = RenderWhite(renderer_, Font(pixelSize, bold, outlinePx), copy, wrapPx, align, w, h);
        t.outlinePx = outlinePx;
    }
    t.lastUsed = frame_;
    ++renders_;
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
        it->second.pinned = true;
        return;
    }
    queued_.emplace_back(text, std::get<1>(key), look.bold, look.wrapPx, static_cast<int>(look.align),
                         look.outlinePx);
    ++prepareAsked_;
}

void TextCache::Step(double seconds) {
    const Uint64 start = SDL_GetPerformanceCounter();
    const auto limit = static_cast<Uint64>(seconds * static_cast<double>(SDL_GetPerformanceFrequency()));
    while (!queued_.empty()) {
        const KeyView key = KeyLess::View(queued_.front());
        auto it = texts_.find(key);
        TextTexture* t = it != texts_.end() ? &it->second : Render(key);
        if (t) t->pinned = true;  // one that will not render fails its draws the same way
        queued_.pop_front();
        ++prepareDone_;
        if (SDL_GetPerformanceCounter() - start >= limit) return;
    }
}

float TextCache::preparedShare() const {
    return prepareAsked_ == 0 ? 1.0f : static_cast<float>(prepareDone_) / static_cast<float>(prepareAsked_);
}

void TextCache::EndFrame() {
    ++frame_;
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (!it->second.pinned && frame_ - it->second.lastUsed > kKeepFrames) {
            SDL_DestroyTexture(it->second.fill);
            if (it->second.outline) SDL_DestroyTexture(it->second.outline);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace sky
