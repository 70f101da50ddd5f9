/*
 * Packs framed pictures left to right in shelves on large shared textures. Place works on the
 * newest page alone: it opens a new shelf when the row is used up and a new page when the height
 * is, and earlier pages are not searched again. Placements stay valid until Clear destroys the
 * pages.
 */
#include "platform/sdl/TextureAtlas.h"

#include <algorithm>

namespace sky {

bool TextureAtlas::AddPage() {
    if (static_cast<int>(pages_.size()) >= kMaxPages) return false;
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC,
                                       kPageSize, kPageSize);
    if (!t) return false;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    pages_.push_back({t, 0, 0, 0});
    return true;
}

bool TextureAtlas::Place(SDL_Surface* framed, SDL_Texture*& page, SDL_Rect& where) {
    const int w = framed->w, h = framed->h;  // frame included
    // A refusal for size or format does not set full_, since clearing the atlas would not help.
    if (w > kMaxPicture + 2 * kPad || h > kMaxPicture + 2 * kPad ||
        framed->format->format != SDL_PIXELFORMAT_ABGR8888)
        return false;
    // The second try is for the page just added, which is empty and large enough for a picture
    // within the limit.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (pages_.empty() && !AddPage()) break;
        Page& p = pages_.back();
        if (p.x + w > kPageSize) {  // next shelf
            p.x = 0;
            // The next shelf starts below the tallest picture of this one: heights 20, 34 and 28
            // move y down by 34.
            p.y += p.shelfHeight;
            p.shelfHeight = 0;
        }
        if (p.y + h <= kPageSize) {
            SDL_Rect all{p.x, p.y, w, h};
            SDL_UpdateTexture(p.texture, &all, framed->pixels, framed->pitch);
            where = {p.x + kPad, p.y + kPad, w - 2 * kPad, h - 2 * kPad};
            p.x += w;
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
