/*
 * Keeps pictures of each sprite in several sizes and hands out the one that suits the scale being
 * drawn. Get and GetExact search the entry's textures first; on a miss Ask queues a job with the
 * preparer and remembers its key, and the nearest picture stands in. Finished surfaces collect in
 * arrived_ until BeginFrame, or MakeNow in Immediate mode, uploads them to the atlas or to
 * textures of their own. EndFrame advances the frame counter and drops pictures left undrawn too
 * long, so each frame's drawing belongs between BeginFrame and EndFrame.
 */
#include "platform/sdl/SpriteCache.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace sky {
namespace {
constexpr std::uint64_t kKeepFrames = 600;  // pictures made on demand and not drawn for ~10 s are freed
// A picture serves scales from half its own (drawn smaller, filtering copes) to one bucket above it
// (at most 19% enlarged), so a sprite that grows or shrinks on screen needs few pictures.
constexpr float kMostShrink = 2.0f;
constexpr float kMostGrowth = 1.19f;

// Buckets lie 2^(1/4), about 1.189, apart, so the growth limit just reaches the next one: a
// picture of scale 1 serves 0.5 to 1.19. Exact pictures are left out because their width and
// height may be stretched unequally.
bool Serves(const SpriteTexture& t, float pixelsPerUnit) {
    return !t.exact && t.scale <= pixelsPerUnit * kMostShrink && t.scale * kMostGrowth >= pixelsPerUnit;
}

double Seconds(Uint64 since) {
    return static_cast<double>(SDL_GetPerformanceCounter() - since) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}
}  // namespace

SpriteCache::SpriteCache(std::filesystem::path spritesDir, Mode mode)
    : mode_(mode), preparer_(std::move(spritesDir), mode == Mode::Worker && SKY_THREADS) {}

// SDL frees a renderer's textures along with it, so the cache must be destroyed, or given a null
// renderer, before the renderer goes. Surfaces still waiting for upload belong to the cache and
// are freed here.
SpriteCache::~SpriteCache() {
    SetRenderer(nullptr);
    for (PreparedSprite& p : arrived_) SDL_FreeSurface(p.surface);
}

void SpriteCache::SetRenderer(SDL_Renderer* renderer) {
    for (auto& [name, entry] : entries_) {
        for (SpriteTexture& t : entry.textures) {
            // Atlas pictures share page textures, so destroying one here would take its neighbours
            // with it.
            if (!t.inAtlas) SDL_DestroyTexture(t.texture);
        }
        entry.textures.clear();
        entry.asked.clear();
    }
    atlas_.reset();
    renderer_ = renderer;
    if (renderer) atlas_ = std::make_unique<TextureAtlas>(renderer);
}

// Rounds up to a quarter of an octave: 1.1 is 0.55 steps, becomes 1 and gives 1.189. The 1e-3
// keeps a scale already on a step from slipping to the next through rounding, and the 1/64 floor
// keeps log2 away from zero.
float SpriteCache::Bucket(float pixelsPerUnit) {
    float steps = std::ceil(std::log2(std::max(pixelsPerUnit, 1.0f / 64)) * 4.0f - 1e-3f);
    return std::exp2(steps / 4.0f);
}

std::uint64_t SpriteCache::KeyOf(const SpriteJob& job) {
    if (job.exactWidth > 0 && job.exactHeight > 0)
        return (1ull << 63) | (static_cast<std::uint64_t>(job.exactWidth) << 24) |
               static_cast<std::uint64_t>(job.exactHeight);
    return static_cast<std::uint64_t>(std::lround(std::log2(job.scale) * 4.0f) + 1000);
}

SpriteCache::Entry& SpriteCache::Find(const std::string& name) {
    auto it = entries_.find(name);
    if (it == entries_.end()) {
        it = entries_.try_emplace(name).first;
        it->second.file = &preparer_.File(name);
    }
    return it->second;
}

const SpriteInfo* SpriteCache::Info(const std::string& name) {
    const Entry& e = Find(name);
    return e.file->ok() ? &e.file->info() : nullptr;
}

// The picture that serves the scale best: the smallest at or above it, else the largest below.
SpriteTexture* SpriteCache::Pick(Entry& entry, float pixelsPerUnit) {
    SpriteTexture* best = nullptr;
    for (SpriteTexture& t : entry.textures) {
        if (!Serves(t, pixelsPerUnit)) continue;
        // For a scale of 1 with pictures at 0.841, 1.189 and 1.682, the one at 1.189 wins; 0.841
        // is taken only when neither larger one exists.
        const bool above = t.scale >= pixelsPerUnit, bestAbove = best && best->scale >= pixelsPerUnit;
        if (!best || (above && (!bestAbove || t.scale < best->scale)) ||
            (!above && !bestAbove && t.scale > best->scale))
            best = &t;
    }
    return best;
}

// Any picture of the sprite, the closest in scale first, to stand in while the right one is made.
SpriteTexture* SpriteCache::Nearest(Entry& entry, float pixelsPerUnit) {
    SpriteTexture* best = nullptr;
    float bestGap = 0;
    for (SpriteTexture& t : entry.textures) {
        // The gap is in octaves, so half and double size rank alike; the added 8 puts an exact
        // picture behind any other within a factor of 256.
        const float gap = std::abs(std::log2(t.scale / pixelsPerUnit)) + (t.exact ? 8.0f : 0.0f);
        if (!best || gap < bestGap) best = &t, bestGap = gap;
    }
    return best;
}

SpriteTexture* SpriteCache::Exact(Entry& entry, int width, int height) {
    for (SpriteTexture& t : entry.textures) {
        if (t.exact && t.width == width && t.height == height) return &t;
    }
    return nullptr;
}

// Queues the picture unless it is on its way already; true when it was queued now.
bool SpriteCache::Ask(Entry& entry, SpriteJob job, bool urgent) {
    const std::uint64_t key = KeyOf(job);
    if (std::find(entry.asked.begin(), entry.asked.end(), key) != entry.asked.end()) return false;
    entry.asked.push_back(key);
    preparer_.Request(std::move(job), urgent);
    return true;
}

void SpriteCache::MakeNow() {
    preparer_.Step(0);  // the urgent job is at the front
    preparer_.TakeFinished(arrived_);
    for (PreparedSprite& p : arrived_) Upload(p);
    arrived_.clear();
}

const SpriteTexture* SpriteCache::Use(SpriteTexture* t) const {
    if (t) t->lastUsed = frame_;
    return t;
}

const SpriteTexture* SpriteCache::Get(const std::string& name, float pixelsPerUnit) {
    Entry& entry = Find(name);
    if (!entry.file->ok() || !renderer_) return nullptr;
    if (SpriteTexture* t = Pick(entry, pixelsPerUnit)) return Use(t);
    const float bucket = Bucket(pixelsPerUnit);
    int w = 0, h = 0;
    entry.file->PixelSize(bucket, w, h);
    // This pad is what makes Place try the atlas; a picture too large for a page gets none and has
    // its own texture.
    const int pad = std::max(w, h) <= TextureAtlas::kMaxPicture ? TextureAtlas::kPad : 0;
    if (Ask(entry, {.name = name, .scale = bucket, .pad = pad}, true) && mode_ == Mode::Immediate) {
        MakeNow();
        if (SpriteTexture* t = Pick(entry, pixelsPerUnit)) return Use(t);
    }
    return Use(Nearest(entry, pixelsPerUnit));
}

const SpriteTexture* SpriteCache::GetExact(const std::string& name, int width, int height) {
    Entry& entry = Find(name);
    if (!entry.file->ok() || !renderer_) return nullptr;
    // KeyOf takes a job with a zero width or height for a scale job, so both are raised to at
    // least 1.
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (SpriteTexture* t = Exact(entry, width, height)) return Use(t);
    if (Ask(entry, {.name = name, .exactWidth = width, .exactHeight = height}, true) &&
        mode_ == Mode::Immediate) {
        MakeNow();
        if (SpriteTexture* t = Exact(entry, width, height)) return Use(t);
    }
    return Use(Nearest(entry, static_cast<float>(height) / entry.file->info().height));
}

void SpriteCache::Prepare(const std::vector<std::string>& names, float pixelsPerUnit) {
    const float bucket = Bucket(pixelsPerUnit), twice = Bucket(2 * bucket);
    // The loading screen waits for the first pass only; the second follows on behind it.
    for (const std::string& name : names) {
        Entry& entry = Find(name);
        if (!entry.file->ok()) continue;
        int w = 0, h = 0;
        entry.file->PixelSize(bucket, w, h);
        const int pad = std::max(w, h) <= TextureAtlas::kMaxPicture ? TextureAtlas::kPad : 0;
        if (Ask(entry, {.name = name, .scale = bucket, .pad = pad, .pinned = true, .loading = true}, false))
            ++loadingAsked_;
    }
    // Growing explosions and pulsing pickups are drawn up to twice their size.
    for (const std::string& name : names) {
        Entry& entry = Find(name);
        int w = 0, h = 0;
        entry.file->PixelSize(twice, w, h);
        if (entry.file->ok() && std::max(w, h) <= TextureAtlas::kMaxPicture)
            Ask(entry, {.name = name, .scale = twice, .pad = TextureAtlas::kPad, .pinned = true}, false);
    }
}

void SpriteCache::BeginFrame() {
    const Uint64 start = SDL_GetPerformanceCounter();
    // Worker mode in a build without threads lands here as well, which is why the preparer is
    // asked too and not the mode alone.
    if (mode_ != Mode::Immediate && !preparer_.threaded()) preparer_.Step(budget_.prepare);
    preparer_.TakeFinished(arrived_);
    // Oldest first, and at least one a frame, however long it takes.
    size_t done = 0;
    while (done < arrived_.size() &&
           (done == 0 || mode_ == Mode::Immediate || Seconds(start) < budget_.upload))
        Upload(arrived_[done++]);
    arrived_.erase(arrived_.begin(), arrived_.begin() + static_cast<std::ptrdiff_t>(done));
}

bool SpriteCache::Place(SDL_Surface* surface, int pad, SpriteTexture& t) {
    // Texture coordinates are fractions of the whole texture, which is the page in the atlas and
    // the padded surface otherwise: a surface 68 pixels wide with a pad of 2 gives u0 = 2/68 and
    // u1 = 66/68.
    int pageW = surface->w, pageH = surface->h;
    t.inAtlas = pad == TextureAtlas::kPad && atlas_->Place(surface, t.texture, t.rect);
    if (t.inAtlas) {
        pageW = pageH = TextureAtlas::kPageSize;
    } else {
        t.texture = SDL_CreateTextureFromSurface(renderer_, surface);
        t.rect = {pad, pad, surface->w - 2 * pad, surface->h - 2 * pad};
        if (t.texture) SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
    }
    if (!t.texture) return false;
    t.width = t.rect.w;
    t.height = t.rect.h;
    t.u0 = static_cast<float>(t.rect.x) / static_cast<float>(pageW);
    t.v0 = static_cast<float>(t.rect.y) / static_cast<float>(pageH);
    t.u1 = static_cast<float>(t.rect.x + t.rect.w) / static_cast<float>(pageW);
    t.v1 = static_cast<float>(t.rect.y + t.rect.h) / static_cast<float>(pageH);
    return true;
}

void SpriteCache::Upload(PreparedSprite& p) {
    // Counted before the failure check, so a sprite that cannot be made does not hold
    // preparedShare below 1 for good.
    if (p.job.loading) ++loadingReady_;
    Entry& entry = Find(p.job.name);
    if (!p.surface || !renderer_) return;  // stays asked for: a picture that failed is not tried again
    const std::uint64_t key = KeyOf(p.job);
    entry.asked.erase(std::remove(entry.asked.begin(), entry.asked.end(), key), entry.asked.end());
    SpriteTexture t;
    t.scale = p.job.exactWidth > 0 ? static_cast<float>(p.job.exactHeight) / entry.file->info().height
                                   : p.job.scale;
    t.exact = p.job.exactWidth > 0;
    t.pinned = p.job.pinned;
    t.opaque = p.opaque;
    // Without this a new picture would count as last used in frame 0, and EndFrame could drop it
    // before it was ever drawn.
    t.lastUsed = frame_;
    const bool placed = Place(p.surface, p.job.pad, t);
    SDL_FreeSurface(p.surface);
    p.surface = nullptr;
    if (placed) entry.textures.push_back(t);
}

void SpriteCache::EndFrame() {
    ++frame_;
    for (auto& [name, entry] : entries_) {
        // A picture last used in frame 100 is kept while frame_ is 700 and goes at 701. lastUsed
        // is never ahead of frame_, so the unsigned difference cannot wrap.
        auto stale = [this](const SpriteTexture& t) {
            return !t.pinned && frame_ - t.lastUsed > kKeepFrames;
        };
        for (SpriteTexture& t : entry.textures) {
            // Destroyed before the erase below, which would lose the handles.
            if (stale(t) && !t.inAtlas) SDL_DestroyTexture(t.texture);  // atlas room is not won back
        }
        entry.textures.erase(std::remove_if(entry.textures.begin(), entry.textures.end(), stale),
                             entry.textures.end());
    }
}

float SpriteCache::preparedShare() const {
    return loadingAsked_ == 0 ? 1.0f : static_cast<float>(loadingReady_) / static_cast<float>(loadingAsked_);
}

}  // namespace sky
