#pragma once
// Pages of one big texture each into which small pictures are packed in shelves, so that pictures of
// many sprites and sizes share a texture and draw in few calls. Pictures are only ever added; when the
// pages are full, Place fails until Clear starts over. Main thread (it makes SDL textures).
//
// Each picture arrives framed in kPad transparent pixels and is uploaded with its frame, so filtering
// at its edges never picks up a neighbour and a new page needs no clearing upload.

#include <SDL.h>

#include <vector>

namespace sky {

class TextureAtlas {
  public:
    static constexpr int kPageSize = 2048;   ///< pixels a side
    static constexpr int kMaxPicture = 256;  ///< larger pictures get a texture of their own
    static constexpr int kMaxPages = 4;
    static constexpr int kPad = 1;  ///< transparent pixels around each picture

    explicit TextureAtlas(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~TextureAtlas() { Clear(); }
    TextureAtlas(const TextureAtlas&) = delete;
    TextureAtlas& operator=(const TextureAtlas&) = delete;

    /// Copies `framed` (ABGR8888: a picture inside a kPad-pixel transparent frame) into a page; `where`
    /// is the picture without its frame. False when it is too big or every page is full.
    bool Place(SDL_Surface* framed, SDL_Texture*& page, SDL_Rect& where);
    /// True once a picture could not be placed for want of room.
    bool full() const { return full_; }
    /// Frees every page; every placement so far becomes invalid.
    void Clear();

  private:
    struct Page {
        SDL_Texture* texture = nullptr;
        int x = 0, y = 0, shelfHeight = 0;  // the next free spot and the current shelf's height
    };
    bool AddPage();

    SDL_Renderer* renderer_;
    std::vector<Page> pages_;
    bool full_ = false;
};

}  // namespace sky
