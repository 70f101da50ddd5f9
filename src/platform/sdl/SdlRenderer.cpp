#include "platform/sdl/SdlRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <typeinfo>

#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Screen.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/sdl/SdlDraw.h"

namespace sky {
namespace {
constexpr float kReferenceHeight = 960;  // sprite sizes are authored for a 540 x 960 screen
constexpr int kMaxLineSegments = 64;

float Fraction(float v) {
    return v - std::floor(v);
}

enum Kind { kSprite = 0, kLine = 1, kParticles = 2 };
}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, const std::filesystem::path& spritesDir,
                         SpriteCache::Mode mode)
    : renderer_(renderer), sprites_(spritesDir, mode), text_(renderer), ui_(renderer, sprites_, text_) {
    sprites_.SetRenderer(renderer);
    // GL fills the pixels whose centres a rectangle covers, so abutting tiles leave no gap; SDL's
    // software renderer cuts fractional rectangles down and can leave a row of whatever lies beneath.
    tilesCoverExactly_ = !sdl::IsSoftware(renderer);
}

SdlRenderer::~SdlRenderer() {
    sprites_.SetRenderer(nullptr);
}

void SdlRenderer::SetLooks(const RendererLooks& looks) {
    looks_ = looks;
    ui_.SetSliderLooks(looks.sliderTrack, looks.sliderFill, looks.sliderKnob);
    ui_.SetSelectionColor(looks.selection);
}

void SdlRenderer::SetScreen(const Screen& screen) {
    referenceScale_ = static_cast<float>(screen.height) / kReferenceHeight;
}

void SdlRenderer::PrepareSprites(const std::vector<std::string>& spriteNames) {
    sprites_.Prepare(spriteNames, referenceScale_);
}

float SdlRenderer::preparedShare() const {
    return std::min(sprites_.preparedShare(), text_.preparedShare());
}

void SdlRenderer::Draw(Engine& engine) {
    drawn_ = 0;
    SetScreen(engine.screen());
    sprites_.BeginFrame();
    text_.Step(textBudget_);
    screenW_ = static_cast<float>(engine.screen().width);
    screenH_ = static_cast<float>(engine.screen().height);
    camera_ = Camera::main(engine);
    items_.clear();
    if (camera_ && camera_->worldHeight() > 0) {
        pixelsPerWorldUnit_ = screenH_ / camera_->worldHeight();
        CollectWorld(engine);
    }
    // Under a software rasterizer every pixel costs: the camera's colour is left out where an opaque
    // background would paint over all of it anyway.
    if (!BackgroundHidden()) FillBackground();
    for (const Item& item : items_) {
        switch (item.kind) {
            case kSprite:
                DrawSprite(static_cast<const SpriteRenderer&>(*item.component));
                break;
            case kLine:
                DrawLine(static_cast<const LineRenderer&>(*item.component));
                break;
            default:
                DrawParticles(static_cast<const ParticleSystem&>(*item.component));
                break;
        }
    }
    Flush();
    drawn_ += ui_.Draw(engine);
    sprites_.EndFrame();
    text_.EndFrame();
}

void SdlRenderer::FillBackground() {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_Color bg = sdl::ToSdl(camera_ ? camera_->backgroundColor : Color{0, 0, 0, 1});
    SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
    SDL_FRect all{0, 0, screenW_, screenH_};
    SDL_RenderFillRectF(renderer_, &all);
}

bool SdlRenderer::BackgroundHidden() {
    if (!tilesCoverExactly_ || items_.empty() || items_.front().kind != kSprite) return false;
    const auto& s = static_cast<const SpriteRenderer&>(*items_.front().component);
    Tiles tiles;
    if (!s.useMaterial || !LayTiles(s, tiles) || !Opaque(tiles)) return false;
    const SDL_FRect& a = tiles.area;
    return a.x <= 0 && a.y <= 0 && a.x + a.w >= screenW_ && a.y + a.h >= screenH_;
}

template <class T>
void SdlRenderer::Collect(const Engine& engine, int kind) {
    for (T* c : engine.FindObjectsOfType<T>()) {
        items_.push_back({c->sortingOrder, c->transform().position().z, kind, c});
    }
}

void SdlRenderer::CollectWorld(Engine& engine) {
    // Only enabled renderers on active objects are in the engine's index: no walk of the scene.
    items_.clear();
    Collect<SpriteRenderer>(engine, kSprite);
    Collect<LineRenderer>(engine, kLine);
    Collect<ParticleSystem>(engine, kParticles);
    // Equal orders and depths draw in creation order, so that what was made later lies on top.
    std::stable_sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
        if (a.order != b.order) return a.order < b.order;
        if (a.z != b.z) return a.z > b.z;
        return a.component->gameObject().id() < b.component->gameObject().id();
    });
}

SDL_FPoint SdlRenderer::ToScreen(Vector3 world) const {
    Vector3 s = camera_->WorldToScreenPoint(world);
    return {s.x, screenH_ - s.y};
}

void SdlRenderer::DrawSprite(const SpriteRenderer& s) {
    if (s.useMaterial) return DrawTiled(s);
    if (s.sprite.empty()) return;
    const Transform& t = s.transform();
    Vector3 scale = t.lossyScale();
    float w = s.size.x * std::abs(scale.x) * pixelsPerWorldUnit_;
    float h = s.size.y * std::abs(scale.y) * pixelsPerWorldUnit_;
    if (w < 0.5f || h < 0.5f || s.color.a <= 0) return;
    SDL_FPoint c = ToScreen(s.WorldCentre());
    float reach = 0.75f * (w + h);  // covers any rotation
    if (c.x + reach < 0 || c.x - reach > screenW_ || c.y + reach < 0 || c.y - reach > screenH_) return;
    const SpriteInfo* info = sprites_.Info(s.sprite);
    const SpriteTexture* tex =
        info ? sprites_.Get(s.sprite, std::max(w / info->width, h / info->height)) : nullptr;
    if (!tex) return;
    Quad(*tex, c, w, h, t.rotation(), s.flipX != (scale.x < 0), s.flipY != (scale.y < 0),
         sdl::ToSdl(s.color));
    ++drawn_;
}

void SdlRenderer::Quad(const SpriteTexture& tex, SDL_FPoint c, float w, float h, float angle, bool flipX,
                       bool flipY, SDL_Color color) {
    if (tex.texture != batchTexture_) {
        Flush();
        batchTexture_ = tex.texture;
        sdl::Tint(tex.texture, Color::White());  // the vertex colours tint; the UI may have left a tint on it
    }
    float cs = std::cos(angle * kDeg2Rad), sn = std::sin(angle * kDeg2Rad);
    float hw = w / 2, hh = h / 2;
    float ul = flipX ? tex.u1 : tex.u0, ur = flipX ? tex.u0 : tex.u1;
    float vt = flipY ? tex.v1 : tex.v0, vb = flipY ? tex.v0 : tex.v1;
    // Corners in y-up offsets, turned counter-clockwise, then to SDL's y-down coordinates.
    auto corner = [&](float dx, float dy, float u, float v) {
        return sdl::Vertex(c.x + dx * cs - dy * sn, c.y - (dx * sn + dy * cs), color, u, v);
    };
    SDL_Vertex tl = corner(-hw, hh, ul, vt), tr = corner(hw, hh, ur, vt), br = corner(hw, -hh, ur, vb),
               bl = corner(-hw, -hh, ul, vb);
    SDL_Vertex quad[6] = {tl, tr, br, tl, br, bl};
    batch_.insert(batch_.end(), quad, quad + 6);
}

void SdlRenderer::Flush() {
    if (!batch_.empty()) {
        SDL_RenderGeometry(renderer_, batchTexture_, batch_.data(), static_cast<int>(batch_.size()), nullptr,
                           0);
        batch_.clear();
    }
    batchTexture_ = nullptr;
}

bool SdlRenderer::LayTiles(const SpriteRenderer& s, Tiles& out) {
    const Material& m = s.material;
    const Transform& t = s.transform();
    Vector3 scale = t.lossyScale();
    float w = s.size.x * std::abs(scale.x) * pixelsPerWorldUnit_;
    float h = s.size.y * std::abs(scale.y) * pixelsPerWorldUnit_;
    out.tileW = w / std::max(m.tiling.x, 0.01f);
    out.tileH = h / std::max(m.tiling.y, 0.01f);
    if (out.tileW < 1 || out.tileH < 1) return false;
    out.texture = sprites_.GetExact(m.texture, static_cast<int>(std::ceil(out.tileW)),
                                    static_cast<int>(std::ceil(out.tileH)));
    if (!out.texture) return false;
    out.tint = sdl::ToSdl(sdl::Multiply(s.color, m.color));
    SDL_FPoint c = ToScreen(t.position());
    out.area = {c.x - w / 2, c.y - h / 2, w, h};
    return true;
}

bool SdlRenderer::MadeFor(const SpriteTexture& texture, float width, float height) {
    return std::abs(static_cast<float>(texture.width) - width) <= 1 &&
           std::abs(static_cast<float>(texture.height) - height) <= 1;
}

void SdlRenderer::SetFilter(SDL_Texture* texture, SDL_ScaleMode mode) {
    SDL_ScaleMode now = SDL_ScaleModeLinear;
    if (SDL_GetTextureScaleMode(texture, &now) == 0 && now == mode) return;
    // The filter is the texture's own state, set at once, not queued with each copy: what was queued
    // with the other filter goes first.
    SDL_RenderFlush(renderer_);
    SDL_SetTextureScaleMode(texture, mode);
}

bool SdlRenderer::Opaque(const Tiles& tiles) {
    return tiles.texture->opaque && tiles.tint.a == 255;
}

// A material laid as tiles over the renderer's rectangle (rotation is not applied: backgrounds stand
// upright). The texture coordinate at the rectangle's bottom left is the material's offset, so a growing
// y offset moves the picture down the screen.
void SdlRenderer::DrawTiled(const SpriteRenderer& s) {
    Tiles tiles;
    if (!LayTiles(s, tiles)) return;
    Flush();
    const SpriteTexture& tex = *tiles.texture;
    const Material& m = s.material;
    const float tileW = tiles.tileW, tileH = tiles.tileH;
    const SDL_FRect& area = tiles.area;
    sdl::Tint(tex.texture, tiles.tint);
    // Blending a fully opaque picture changes no pixel; without it GL writes them outright (the software
    // renderer, for screenshots and tests, keeps to the blend it always drew with). Each queued copy
    // keeps the mode it was queued with, so the picture blends again for its other uses.
    const bool unblended = tilesCoverExactly_ && Opaque(tiles);
    SDL_SetTextureBlendMode(tex.texture, unblended ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    // A picture made for this tile size lies about texel for texel on the screen, so the nearest texel
    // is what filtering would give, give or take a fraction of a pixel's step; under a software
    // rasterizer the filter is the larger part of a frame's cost. A stand-in of another size is
    // filtered, and so is everything under SDL's own renderer (screenshots keep their pixels).
    SetFilter(tex.texture,
              unblended && MadeFor(tex, tileW, tileH) ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    float left = std::max(area.x, 0.0f), right = std::min(area.x + area.w, screenW_);
    float top = std::max(area.y, 0.0f), bottom = std::min(area.y + area.h, screenH_);
    float x0 = area.x - Fraction(m.mainTextureOffset.x) * tileW;
    float y0 = area.y + area.h + Fraction(m.mainTextureOffset.y) * tileH;  // bottom of the first tile row
    for (float tx = x0; tx < right; tx += tileW) {
        for (float tyBottom = y0; tyBottom > top; tyBottom -= tileH) {
            float ty = tyBottom - tileH;
            float ix0 = std::max(tx, left), ix1 = std::min(tx + tileW, right);
            float iy0 = std::max(ty, top), iy1 = std::min(tyBottom, bottom);
            if (ix1 <= ix0 || iy1 <= iy0) continue;
            float kx = static_cast<float>(tex.width) / tileW, ky = static_cast<float>(tex.height) / tileH;
            // The picture may be a stand-in of another size, or sit in an atlas page.
            SDL_Rect src{tex.rect.x + static_cast<int>((ix0 - tx) * kx),
                         tex.rect.y + static_cast<int>((iy0 - ty) * ky),
                         std::max(1, static_cast<int>(std::lround((ix1 - ix0) * kx))),
                         std::max(1, static_cast<int>(std::lround((iy1 - iy0) * ky)))};
            SDL_FRect dst{ix0, iy0, ix1 - ix0, iy1 - iy0};
            SDL_RenderCopyF(renderer_, tex.texture, &src, &dst);
            ++drawn_;
        }
    }
    SDL_SetTextureBlendMode(tex.texture, SDL_BLENDMODE_BLEND);
}

// The beam texture runs along the line (its x axis from start to end), repeated `tiling.x` times and
// shifted by the offset, so a scrolling offset makes the beam flow.
void SdlRenderer::DrawLine(const LineRenderer& l) {
    std::array<Vector2, 4> q = l.WorldQuad();  // start left, start right, end right, end left
    SDL_FPoint p[4];
    for (int i = 0; i < 4; ++i) p[i] = ToScreen(Vector3(q[static_cast<size_t>(i)]));
    SDL_Color c = sdl::ToSdl(sdl::Multiply(l.color, l.material.color));
    vertices_.clear();
    const std::string& name = l.material.texture;
    const SpriteInfo* info = name.empty() ? nullptr : sprites_.Info(name);
    float widthPx = std::max(l.startWidth, l.endWidth) * pixelsPerWorldUnit_;
    const SpriteTexture* tex = info ? sprites_.Get(name, widthPx / info->height) : nullptr;
    auto lerp = [](SDL_FPoint a, SDL_FPoint b, float t) {
        return SDL_FPoint{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    };
    float pu0 = tex ? tex->u0 : 0, pu1 = tex ? tex->u1 : 1, pv0 = tex ? tex->v0 : 0, pv1 = tex ? tex->v1 : 1;
    auto quad = [&](float t0, float t1, float ua, float ub) {
        float u0 = pu0 + (pu1 - pu0) * ua, u1 = pu0 + (pu1 - pu0) * ub;
        SDL_FPoint a = lerp(p[0], p[3], t0), b = lerp(p[1], p[2], t0), d = lerp(p[0], p[3], t1),
                   e = lerp(p[1], p[2], t1);
        SDL_Vertex v[6] = {sdl::Vertex(a.x, a.y, c, u0, pv0), sdl::Vertex(b.x, b.y, c, u0, pv1),
                           sdl::Vertex(e.x, e.y, c, u1, pv1), sdl::Vertex(a.x, a.y, c, u0, pv0),
                           sdl::Vertex(e.x, e.y, c, u1, pv1), sdl::Vertex(d.x, d.y, c, u1, pv0)};
        vertices_.insert(vertices_.end(), v, v + 6);
    };
    if (!tex) {
        quad(0, 1, 0, 0);
    } else {
        // Split where the texture wraps: SDL's geometry clamps texture coordinates to 0…1.
        float start = l.material.mainTextureOffset.x, span = std::max(l.material.tiling.x, 0.001f);
        float u = start;
        for (int i = 0; i < kMaxLineSegments && u < start + span - 1e-5f; ++i) {
            float cell = std::floor(u), next = std::min(cell + 1, start + span);
            quad((u - start) / span, (next - start) / span, u - cell, next - cell);
            u = next;
        }
    }
    Flush();
    if (tex) sdl::Tint(tex->texture, Color::White());  // the vertex colours tint
    SDL_RenderGeometry(renderer_, tex ? tex->texture : nullptr, vertices_.data(),
                       static_cast<int>(vertices_.size()), nullptr, 0);
    ++drawn_;
}

void SdlRenderer::DrawParticles(const ParticleSystem& ps) {
    const auto& particles = ps.particles();
    if (particles.empty()) return;
    const std::string& name = ps.sprite.empty() ? looks_.particle : ps.sprite;
    if (name.empty()) return;
    const SpriteInfo* info = sprites_.Info(name);
    float largest = std::max(ps.sizeStart, ps.sizeEnd) * pixelsPerWorldUnit_;
    // One size for the whole system, so a shrinking particle never asks for a new rasterization.
    const SpriteTexture* tex =
        info ? sprites_.Get(name, largest / std::max(info->width, info->height)) : nullptr;
    if (!tex) return;
    for (const ParticleSystem::Particle& p : particles) {
        float size = ps.SizeOf(p) * pixelsPerWorldUnit_;
        if (size < 0.5f) continue;
        SDL_FPoint c = ToScreen(p.position);
        if (c.x + size < 0 || c.x - size > screenW_ || c.y + size < 0 || c.y - size > screenH_) continue;
        Quad(*tex, c, size, size, p.rotation, false, false, sdl::ToSdl(ps.ColorOf(p)));
        ++drawn_;
    }
}

}  // namespace sky
