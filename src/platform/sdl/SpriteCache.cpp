#include "platform/sdl/SpriteCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <fstream>
#include <regex>
#include <sstream>

#include "platform/FloatText.h"
#include "platform/Log.h"

namespace sky {
namespace {
constexpr int kMaxTexturePixels = 4096;     // a side; more would only waste memory
constexpr std::uint64_t kKeepFrames = 600;  // textures not drawn for ~10 s are freed

float ParseNumber(const std::string& text) {
    float v = 0;
    const char* begin = text.data();
    while (*begin == ' ') ++begin;
    ReadFloat(begin, text.data() + text.size(), v);
    return v;
}

std::string Attribute(const std::string& tag, const std::string& name) {
    std::smatch m;
    std::regex re("\\s" + name + "\\s*=\\s*[\"']([^\"']*)[\"']");
    return std::regex_search(tag, m, re) ? m[1].str() : std::string();
}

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
    info.width = w.empty() ? (box.size() == 4 ? box[2] : 0) : ParseNumber(w);
    info.height = h.empty() ? (box.size() == 4 ? box[3] : 0) : ParseNumber(h);
    if (!(info.width > 0 && info.height > 0)) return false;
    std::vector<float> slice = Numbers(Attribute(tag, "data-slice"));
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
    RootTag(svg, b, e);
    std::string tag = svg.substr(b, e - b);
    std::string box = Attribute(tag, "viewBox");
    static const std::regex drop(R"(\s(width|height|preserveAspectRatio|viewBox)\s*=\s*["'][^"']*["'])");
    tag = std::regex_replace(tag, drop, "");
    std::ostringstream root;
    root.imbue(std::locale::classic());
    root << " width=\"" << width << "\" height=\"" << height << "\" preserveAspectRatio=\"none\" viewBox=\"";
    if (box.empty())
        root << "0 0 " << info.width << " " << info.height;
    else
        root << box;
    root << "\"";
    tag.insert(4, root.str());
    return svg.substr(0, b) + tag + svg.substr(e);
}
}  // namespace

SpriteCache::SpriteCache(std::filesystem::path spritesDir) : dir_(std::move(spritesDir)) {}

SpriteCache::~SpriteCache() {
    SetRenderer(nullptr);
    for (auto& [key, surface] : prepared_) SDL_FreeSurface(surface);
}

void SpriteCache::SetRenderer(SDL_Renderer* renderer) {
    for (auto& [key, t] : textures_) {
        if (!t.inAtlas) SDL_DestroyTexture(t.texture);
    }
    textures_.clear();
    atlas_.reset();
    renderer_ = renderer;
    if (renderer) atlas_ = std::make_unique<TextureAtlas>(renderer);
}

float SpriteCache::Bucket(float pixelsPerUnit) {
    float steps = std::ceil(std::log2(std::max(pixelsPerUnit, 1.0f / 64)) * 4.0f - 1e-3f);
    return std::exp2(steps / 4.0f);
}

std::uint64_t SpriteCache::ScaleKey(float bucket) {
    return static_cast<std::uint64_t>(std::lround(std::log2(bucket) * 4.0f) + 1000);
}

std::uint64_t SpriteCache::ExactKey(int width, int height) {
    return (1ull << 63) | (static_cast<std::uint64_t>(width) << 24) | static_cast<std::uint64_t>(height);
}

const SpriteCache::File& SpriteCache::Load(const std::string& name) {
    auto [it, added] = files_.try_emplace(name);
    File& f = it->second;
    if (!added) return f;
    std::filesystem::path path = dir_ / (name + ".svg");
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Line("skyraid: missing sprite " + path.string() +
                  " (an asset of assets/sprites, see its README.md)");
        return f;
    }
    f.svg.assign(std::istreambuf_iterator<char>(in), {});
    f.ok = ReadInfo(f.svg, f.info);
    if (!f.ok) Log::Line("skyraid: sprite " + path.string() + " is not an SVG with a width and a height");
    return f;
}

const SpriteInfo* SpriteCache::Info(const std::string& name) {
    std::lock_guard lock(mutex_);
    const File& f = Load(name);
    return f.ok ? &f.info : nullptr;
}

SDL_Surface* SpriteCache::Rasterize(const File& file, int width, int height, bool stretch) {
    std::string text = stretch ? Resized(file.svg, file.info, width, height) : file.svg;
    SDL_RWops* rw = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
    SDL_Surface* surface = rw ? IMG_LoadSizedSVG_RW(rw, width, height) : nullptr;
    if (rw) SDL_RWclose(rw);
    ++rasterCount_;
    return surface;
}

const SpriteTexture* SpriteCache::Upload(const Key& key, SDL_Surface* surface, float scale, bool pack) {
    if (!surface || !renderer_) {
        if (surface) SDL_FreeSurface(surface);
        return nullptr;
    }
    SpriteTexture t;
    t.scale = scale;
    t.lastUsed = frame_;
    t.inAtlas = pack && atlas_->Place(surface, t.texture, t.rect);
    int pageW = TextureAtlas::kPageSize, pageH = TextureAtlas::kPageSize;
    if (!t.inAtlas) {
        t.texture = SDL_CreateTextureFromSurface(renderer_, surface);
        t.rect = {0, 0, surface->w, surface->h};
        pageW = surface->w, pageH = surface->h;
        if (t.texture) SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
    }
    SDL_FreeSurface(surface);
    if (!t.texture) return nullptr;
    t.width = t.rect.w;
    t.height = t.rect.h;
    t.u0 = static_cast<float>(t.rect.x) / static_cast<float>(pageW);
    t.v0 = static_cast<float>(t.rect.y) / static_cast<float>(pageH);
    t.u1 = static_cast<float>(t.rect.x + t.rect.w) / static_cast<float>(pageW);
    t.v1 = static_cast<float>(t.rect.y + t.rect.h) / static_cast<float>(pageH);
    return &(textures_[key] = t);
}

const SpriteTexture* SpriteCache::Get(const std::string& name, float pixelsPerUnit) {
    float bucket = Bucket(pixelsPerUnit);
    Key key{name, ScaleKey(bucket)};
    if (auto it = textures_.find(key); it != textures_.end()) {
        it->second.lastUsed = frame_;
        return &it->second;
    }
    SDL_Surface* surface = nullptr;
    {
        std::lock_guard lock(mutex_);
        const File& f = Load(name);
        if (!f.ok) return nullptr;
        if (auto p = prepared_.find(key); p != prepared_.end()) {
            surface = p->second;
            prepared_.erase(p);
        } else {
            float s = std::min(bucket, kMaxTexturePixels / std::max(f.info.width, f.info.height));
            surface = Rasterize(f, std::max(1, static_cast<int>(std::lround(f.info.width * s))),
                                std::max(1, static_cast<int>(std::lround(f.info.height * s))), false);
        }
    }
    return Upload(key, surface, bucket, true);
}

const SpriteTexture* SpriteCache::GetExact(const std::string& name, int width, int height) {
    width = std::clamp(width, 1, kMaxTexturePixels);
    height = std::clamp(height, 1, kMaxTexturePixels);
    Key key{name, ExactKey(width, height)};
    if (auto it = textures_.find(key); it != textures_.end()) {
        it->second.lastUsed = frame_;
        return &it->second;
    }
    SDL_Surface* surface = nullptr;
    float scale = 1;
    {
        std::lock_guard lock(mutex_);
        const File& f = Load(name);
        if (!f.ok) return nullptr;
        scale = static_cast<float>(height) / f.info.height;
        // A picture prepared at just this size (a full-screen background at the reference scale) is used as
        // is.
        auto p = prepared_.find({name, ScaleKey(Bucket(scale))});
        if (p != prepared_.end() && p->second->w == width && p->second->h == height) {
            surface = p->second;
            prepared_.erase(p);
        } else {
            surface = Rasterize(f, width, height, true);
        }
    }
    return Upload(key, surface, scale, false);
}

void SpriteCache::Prepare(const std::vector<std::string>& names, float pixelsPerUnit) {
    float bucket = Bucket(pixelsPerUnit);
    for (const std::string& name : names) {
        std::lock_guard lock(mutex_);
        const File& f = Load(name);
        Key key{name, ScaleKey(bucket)};
        if (!f.ok || prepared_.count(key)) continue;
        float s = std::min(bucket, kMaxTexturePixels / std::max(f.info.width, f.info.height));
        // Rasterizing under the lock keeps the code simple; the main thread only waits on a miss.
        if (SDL_Surface* surface =
                Rasterize(f, std::max(1, static_cast<int>(std::lround(f.info.width * s))),
                          std::max(1, static_cast<int>(std::lround(f.info.height * s))), false)) {
            prepared_[key] = surface;
        }
    }
}

void SpriteCache::EndFrame() {
    ++frame_;
    bool restartAtlas = atlas_ && atlas_->full();
    for (auto it = textures_.begin(); it != textures_.end();) {
        SpriteTexture& t = it->second;
        if ((t.inAtlas && restartAtlas) || frame_ - t.lastUsed > kKeepFrames) {
            if (!t.inAtlas) SDL_DestroyTexture(t.texture);  // atlas room is only won back by a restart
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
    if (restartAtlas) atlas_->Clear();
}

}  // namespace sky
