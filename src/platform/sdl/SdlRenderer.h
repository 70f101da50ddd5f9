#pragma once
// The SDL2 back end of Renderer. Each frame it fills the screen with the main camera's background
// colour, draws the world through that camera (sprite renderers, tiled materials, lines and particle
// systems of active objects, ordered by sortingOrder, then farther z first, then hierarchy order), then
// the UI canvases over it (UiPainter). Pictures share atlas textures (SpriteCache), so runs of them go to
// the GPU as one draw call.
//
// It draws into whatever the SDL renderer's viewport is, taking it to be the engine's screen: the
// window sets the letterboxed game area as the viewport; an off-screen renderer draws to a surface.
// Main thread only.

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/Renderer.h"
#include "platform/sdl/SpriteCache.h"
#include "platform/sdl/TextCache.h"
#include "platform/sdl/UiPainter.h"

namespace sky {

class Camera;
class Component;
class SpriteRenderer;
class LineRenderer;
class ParticleSystem;
struct Screen;

/// Pictures the back end draws on its own (content, from settings/window.json "looks").
struct RendererLooks {
    std::string particle;                             ///< a particle system without a sprite
    std::string sliderTrack, sliderFill, sliderKnob;  ///< every Slider; empty: plain rectangles
    Color selection{1, 1, 1, 1};  ///< the frame around the control keys or a gamepad selected
};

class SdlRenderer : public Renderer {
  public:
    /// Draws with `renderer` (not owned); sprites come from `spritesDir`, made as `mode` says. Throws
    /// PlatformError when a font is missing.
    SdlRenderer(SDL_Renderer* renderer, const std::filesystem::path& spritesDir,
                SpriteCache::Mode mode = SpriteCache::Mode::Immediate);
    ~SdlRenderer() override;

    void Draw(Engine& engine) override;
    /// Queues the sprites at the current screen's scale, so their first use does not stall a frame.
    void PrepareSprites(const std::vector<std::string>& spriteNames) override;
    void PrepareUi(const GameObject& root) override { ui_.Prepare(root); }
    float preparedShare() const override;

    void SetLooks(const RendererLooks& looks);
    /// Time each frame may spend rendering texts queued ahead, seconds (content: settings/window.json).
    void SetTextBudget(double seconds) { textBudget_ = seconds; }
    /// Sets the scale PrepareSprites rasterizes at from the screen (called when the screen changes).
    void SetScreen(const Screen& screen);
    SpriteCache& sprites() { return sprites_; }
    TextCache& texts() { return text_; }
    /// Pictures drawn in the last frame (sprites, tiles, particles, UI images and texts).
    int drawnLastFrame() const { return drawn_; }

  private:
    struct Item {
        int order;
        float z;
        int kind;  // 0 sprite, 1 line, 2 particles
        const Component* component;
    };
    /// Where a tiled material lies on the screen (SDL coordinates) and the picture its tiles come from.
    struct Tiles {
        const SpriteTexture* texture = nullptr;
        SDL_FRect area{};
        float tileW = 0, tileH = 0;
        SDL_Color tint{};
    };
    template <class T>
    void Collect(const Engine& engine, int kind);
    void CollectWorld(Engine& engine);
    void DrawSprite(const SpriteRenderer& s);
    void FillBackground();
    /// Whether the first thing drawn is an opaque material over the whole screen.
    bool BackgroundHidden();
    /// False when the material has nothing to draw (too small, or no picture yet).
    bool LayTiles(const SpriteRenderer& s, Tiles& out);
    static bool Opaque(const Tiles& tiles);
    /// Whether the picture is `width` x `height` pixels to within one pixel (made for that size).
    static bool MadeFor(const SpriteTexture& texture, float width, float height);
    /// Sets how the texture is sampled, first sending what was queued with the filter it had.
    void SetFilter(SDL_Texture* texture, SDL_ScaleMode mode);
    void DrawTiled(const SpriteRenderer& s);
    void DrawLine(const LineRenderer& l);
    void DrawParticles(const ParticleSystem& p);
    SDL_FPoint ToScreen(Vector3 world) const;
    /// Adds a textured quad centred at `c` (SDL coordinates) to the batch; quads of one texture in a row
    /// go to the GPU in one draw call. `angle` is counter-clockwise degrees as on screen.
    void Quad(const SpriteTexture& texture, SDL_FPoint c, float w, float h, float angle, bool flipX,
              bool flipY, SDL_Color color);
    void Flush();

    SDL_Renderer* renderer_;
    SpriteCache sprites_;
    TextCache text_;
    UiPainter ui_;
    RendererLooks looks_;
    float referenceScale_ = 1.0f;
    double textBudget_ = 0.001;
    std::vector<Item> items_;
    std::vector<SDL_Vertex> vertices_;  // lines
    std::vector<SDL_Vertex> batch_;
    SDL_Texture* batchTexture_ = nullptr;
    const Camera* camera_ = nullptr;
    float screenW_ = 0, screenH_ = 0, pixelsPerWorldUnit_ = 1;
    int drawn_ = 0;
    bool tilesCoverExactly_ = false;  // a material's tiles set every pixel of their area
};

}  // namespace sky
