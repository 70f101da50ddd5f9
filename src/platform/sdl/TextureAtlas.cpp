#include "platform/sdl/TextureAtlas.h"

#include <algorithm>
#include <vector>

namespace sky {
namespace {
constexpr int kGap = 2;  // transparent pixels between pictures, so filtering never picks up a neighbour
}

bool TextureAtlas::AddPage() {
    if (static_cast<int>(pages_.size()) >= kMaxPages) return false;
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC,
                                       kPageSize, kPageSize);
    if (!t) return false;
    // A new texture's pixels are undefined; the gaps between pictures must be transparent.
    std::vector<Uint32> clear(static_cast<size_t>(kPageSize) * kPageSize, 0);
    SDL_UpdateTexture(t, nullptr, clear.data(), kPageSize * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    pages_.push_back({t, kGap, kGap, 0});
    return true;
}

bool TextureAtlas::Place(SDL_Surface* surface, SDL_Texture*& page, SDL_Rect& where) {
    int w = surface->w, h = surface->h;
    if (w > kMaxPicture || h > kMaxPicture || surface->format->format != SDL_PIXELFORMAT_ABGR8888)
        return false;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (pages_.empty() && !AddPage()) break;
        Page& p = pages_.back();
        if (p.x + w + kGap > kPageSize) {  // next shelf
            p.x = kGap;
            p.y += p.shelfHeight + kGap;
            p.shelfHeight = 0;
        }
        if (p.y + h + kGap <= kPageSize) {
            where = {p.x, p.y, w, h};
            SDL_UpdateTexture(p.texture, &where, surface->pixels, surface->pitch);
            p.x += w + kGap;
            p.shelfHeight = std::max(p.shelfHeight, h);
            page = p.texture;
            return true;
        }
        if (!AddPage()) break;
    }
    full_ = true;
    return false;
}

void TextureAtlas::Clear() {
    for (Page& p : pages_) SDL_DestroyTexture(p.texture);
    pages_.clear();
    full_ = false;
}

}  // namespace sky
