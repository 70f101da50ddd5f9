#pragma once
// Small helpers shared by the SDL drawing passes: the engine's screen (pixels, origin bottom left) to
// SDL's render coordinates (origin top left, inside the letterboxed viewport), and tints.

#include <SDL.h>

#include <algorithm>

#include "platform/Math.h"
#include "platform/ui/RectTransform.h"

namespace sky::sdl {

inline Uint8 Byte(float v) {
    return static_cast<Uint8>(std::lround(math::Clamp01(v) * 255.0f));
}

inline SDL_Color ToSdl(Color c) {
    return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)};
}

inline Color Multiply(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

/// A rectangle of the engine's screen in SDL coordinates, for a screen `screenHeight` pixels high.
inline SDL_FRect ToSdl(const Rect& r, float screenHeight) {
    return {r.x, screenHeight - (r.y + r.height), r.width, r.height};
}

inline void Tint(SDL_Texture* texture, SDL_Color c) {
    SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(texture, c.a);
}

inline void Tint(SDL_Texture* texture, Color c) {
    Tint(texture, ToSdl(c));
}

inline void FillRect(SDL_Renderer* renderer, const SDL_FRect& r, Color c) {
    SDL_Color s = ToSdl(c);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, s.r, s.g, s.b, s.a);
    SDL_RenderFillRectF(renderer, &r);
}

/// Whether the renderer is SDL's own software one (which blits copies) rather than a GL one (which
/// draws them as two triangles and fills the pixels whose centres they cover).
inline bool IsSoftware(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(renderer, &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE);
}

inline SDL_Vertex Vertex(float x, float y, SDL_Color c, float u = 0, float v = 0) {
    return {{x, y}, c, {u, v}};
}

}  // namespace sky::sdl
