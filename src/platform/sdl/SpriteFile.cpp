/*
 * Loads an SVG as text, finds its size and nine-slice borders by searching the root tag, and
 * renders it to pixel surfaces on request. The constructor runs ReadInfo once and leaves the
 * object not ok when the file cannot be opened or its root gives no positive size. Rasterize then
 * works from the stored text, or, for a stretched picture, from a temporary copy whose root
 * Resized has rewritten. SDL_image does the drawing, and Framed adds the padding last.
 */
#include "platform/sdl/SpriteFile.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <regex>
#include <sstream>
#include <vector>

#include "platform/Log.h"

namespace sky {
namespace {
constexpr int kMaxTexturePixels = 4096;  // a side; more would only waste memory

// Reads the number the text begins with. Text that begins with none gives 0, which ReadInfo then
// rejects as a size. The classic locale keeps the decimal point a dot whatever locale the program
// runs in.
float ParseNumber(const std::string& text) {
    float v = 0;
    std::istringstream s(text);
    s.imbue(std::locale::classic());
    s >> v;
    return v;
}

bool Space(char c) {
    // The cast matters: isspace is undefined for a negative char, which bytes of UTF-8 text can
    // be.
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// The value of the attribute `name` of a tag ("" when it has none). Scanned by hand: every sprite's root
// is read while the loading screen waits, and a pattern compiled per call cost more than the reading.
std::string Attribute(const std::string& tag, const std::string& name) {
    for (size_t at = tag.find(name); at != std::string::npos; at = tag.find(name, at + 1)) {
        if (at == 0 || !Space(tag[at - 1])) continue;  // "width" is not "stroke-width"
        size_t i = at + name.size();
        while (i < tag.size() && Space(tag[i])) ++i;
        // The name may also turn up inside a value or begin a longer name, so a match without '='
        // and a quote after it is passed over and the search goes on.
        if (i >= tag.size() || tag[i] != '=') continue;
        ++i;
        while (i < tag.size() && Space(tag[i])) ++i;
        if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) continue;
        const size_t close = tag.find_first_of("\"'", i + 1);
        if (close == std::string::npos) return std::string();
        return tag.substr(i + 1, close - i - 1);
    }
    return std::string();
}

// Takes commas and white space alike as separators and stops at the first thing that is not a
// number: "0,0 64 32" gives 0, 0, 64, 32.
std::vector<float> Numbers(const std::string& text) {
    std::vector<float> out;
    std::string t = text;
    for (char& c : t)
        if (c == ',') c = ' ';
    std::istringstream s(t);
    s.imbue(std::locale::classic());
    for (float v; s >> v;) out.push_back(v);
    return out;
}

// The root <svg ...> tag: [begin, end) in the text, end just past its '>'.
bool RootTag(const std::string& svg, size_t& begin, size_t& end) {
    begin = svg.find("<svg");
    if (begin == std::string::npos) return false;
    end = svg.find('>', begin);
    if (end == std::string::npos) return false;
    ++end;
    return true;
}

bool ReadInfo(const std::string& svg, SpriteInfo& info) {
    size_t b = 0, e = 0;
    if (!RootTag(svg, b, e)) return false;
    std::string tag = svg.substr(b, e - b);
    std::vector<float> box = Numbers(Attribute(tag, "viewBox"));
    std::string w = Attribute(tag, "width"), h = Attribute(tag, "height");
    // An explicit width or height wins, each on its own; the viewBox fills in for a missing one.
    // With viewBox "0 0 64 32" and only width="128", the size becomes 128 x 32.
    info.width = w.empty() ? (box.size() == 4 ? box[2] : 0) : ParseNumber(w);
    info.height = h.empty() ? (box.size() == 4 ? box[3] : 0) : ParseNumber(h);
    // Both sizes are divided by later, when pixel sizes and scales are worked out, so zero or less
    // is refused here.
    if (!(info.width > 0 && info.height > 0)) return false;
    std::vector<float> slice = Numbers(Attribute(tag, "data-slice"));
    // One number stands for all four borders. A list of two or three numbers leaves the picture
    // unsliced.
    if (slice.size() == 1) slice.assign(4, slice[0]);
    if (slice.size() == 4) {
        info.sliced = true;
        for (int i = 0; i < 4; ++i) info.slice[i] = std::max(0.0f, slice[static_cast<size_t>(i)]);
    }
    return true;
}

// The document with its root sized to width x height and stretched to fill it.
std::string Resized(const std::string& svg, const SpriteInfo& info, int width, int height) {
    size_t b = 0, e = 0;
    // The result can be ignored: Rasterize comes here only for an ok() file, and ReadInfo has
    // already found this tag.
    RootTag(svg, b, e);
    std::string tag = svg.substr(b, e - b);
    std::string box = Attribute(tag, "viewBox");
    // Built once and shared by later calls. The leading \s keeps "stroke-width" from losing its
    // second half, and the four attributes must go because a repeated attribute is not valid XML.
    static const std::regex drop(R"(\s(width|height|preserveAspectRatio|viewBox)\s*=\s*["'][^"']*["'])");
    tag = std::regex_replace(tag, drop, "");
    std::ostringstream root;
    root.imbue(std::locale::classic());
    root << " width=\"" << width << "\" height=\"" << height << "\" preserveAspectRatio=\"none\" viewBox=\"";
    // Without a viewBox a new width and height would change the drawing area but not the drawing's
    // scale, so the declared size becomes the box.
    if (box.empty())
        root << "0 0 " << info.width << " " << info.height;
    else
        root << box;
    root << "\"";
    // 4 is the length of "<svg", so the new attributes land right after the element's name.
    tag.insert(4, root.str());
    return svg.substr(0, b) + tag + svg.substr(e);
}

// A copy of the picture inside a transparent frame `pad` pixels wide, in the atlas's pixel format.
SDL_Surface* Framed(SDL_Surface* picture, int pad) {
    // Takes over `picture` and frees it even when the frame cannot be made, so the caller holds
    // just the result, which may be null.
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, picture->w + 2 * pad, picture->h + 2 * pad, 32,
                                                      SDL_PIXELFORMAT_ABGR8888);
    if (out) {
        SDL_FillRect(out, nullptr, 0);
        // Without blending the pixels are copied with their alpha as it is; blended onto the clear
        // frame, soft edges would come out changed.
        SDL_SetSurfaceBlendMode(picture, SDL_BLENDMODE_NONE);
        SDL_Rect at{pad, pad, picture->w, picture->h};
        SDL_BlitSurface(picture, nullptr, out, &at);
    }
    SDL_FreeSurface(picture);
    return out;
}
}  // namespace

SpriteFile::SpriteFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Line("skyraid: missing sprite " + path.string() +
                  " (an asset of assets/sprites, see its README.md)");
        return;
    }
    svg_.assign(std::istreambuf_iterator<char>(in), {});
    ok_ = ReadInfo(svg_, info_);
    if (!ok_) Log::Line("skyraid: sprite " + path.string() + " is not an SVG with a width and a height");
}

void SpriteFile::PixelSize(float scale, int& width, int& height) const {
    // The cap lowers the scale for both sides together, so the aspect survives: 540 x 960 at scale
    // 5 is held to about 4.27 and gives 2304 x 4096.
    const float s = std::min(scale, kMaxTexturePixels / std::max(info_.width, info_.height));
    width = std::max(1, static_cast<int>(std::lround(info_.width * s)));
    height = std::max(1, static_cast<int>(std::lround(info_.height * s)));
}

// The caller owns the returned surface. Null means the file is not ok() or that SDL failed at some
// step.
SDL_Surface* SpriteFile::Rasterize(int width, int height, bool stretch, int pad) const {
    if (!ok_) return nullptr;
    width = std::clamp(width, 1, kMaxTexturePixels);
    height = std::clamp(height, 1, kMaxTexturePixels);
    std::string resized = stretch ? Resized(svg_, info_, width, height) : std::string();
    // The stream reads this memory without copying it, so the string behind `text` has to outlive
    // the load. The reference also spares a copy of the document when nothing is rewritten.
    const std::string& text = stretch ? resized : svg_;
    SDL_RWops* rw = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
    SDL_Surface* surface = rw ? IMG_LoadSizedSVG_RW(rw, width, height) : nullptr;
    // The SVG loader leaves the stream open, so it is closed here whether or not the load worked.
    if (rw) SDL_RWclose(rw);
    return surface && pad > 0 ? Framed(surface, pad) : surface;
}

bool SpriteFile::Opaque(const SDL_Surface* picture) {
    if (!picture || picture->format->BytesPerPixel != 4) return false;
    // A four-byte format without an alpha channel has a mask of 0, and its pixels then all count
    // as opaque. A padded picture fails at its first frame pixel.
    const Uint32 alpha = picture->format->Amask;
    for (int y = 0; y < picture->h; ++y) {
        // Rows are found by pitch, since a surface may keep spare bytes at the end of each row.
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(picture->pixels) +
                                                          static_cast<ptrdiff_t>(y) * picture->pitch);
        for (int x = 0; x < picture->w; ++x) {
            if ((row[x] & alpha) != alpha) return false;
        }
    }
    return true;
}

}  // namespace sky
