#pragma once
// The UI pass of the SDL back end: every active, enabled Canvas that is not inside another one, by
// sortingOrder, each drawing its shown elements in hierarchy order (parents under their children).
//
// Per element: Image (sprite stretched to its rectangle, or nine-sliced when the sprite declares
// slices, or fitted with preserveAspect; no sprite: a plain rectangle of its colour; Filled images show
// `fillAmount` of the picture from `fillOrigin`, Radial360 clockwise from the top), RawImage (its RGB
// texture stretched), Text (DejaVu Sans at fontSize canvas units, wrapped at the rectangle's width as
// laid out, before any scaling, so a scaled text keeps its lines; centred vertically, optional outline) and
// Slider (a track, its fill and a knob laid out from its value, with the pictures SetSliderLooks names). An
// Image that is a Button's graphic takes the button's tint and its pressed or disabled sprite.
//
// Prepare walks a UI tree as Draw would, hidden screens included, and queues its texts in the looks
// they would be drawn with now, so a screen's first draw finds them rendered.

#include <SDL.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/RgbImage.h"
#include "platform/ui/RectTransform.h"

namespace sky {

class Engine;
class GameObject;
class Canvas;
class Button;
class Image;
class RawImage;
class Slider;
class Text;
class SpriteCache;
class TextCache;
struct SpriteInfo;
struct SpriteTexture;
struct TextLook;

class UiPainter {
  public:
    UiPainter(SDL_Renderer* renderer, SpriteCache& sprites, TextCache& text);
    ~UiPainter();
    UiPainter(const UiPainter&) = delete;
    UiPainter& operator=(const UiPainter&) = delete;

    /// The pictures of every Slider's track, fill and knob; empty names draw plain rectangles.
    void SetSliderLooks(std::string track, std::string fill, std::string knob);
    /// The frame drawn around the selection while keys or a gamepad move it (Input::selectionShown).
    void SetSelectionColor(Color color) { selectionColor_ = color; }
    /// Draws every canvas; returns the number of pictures and texts drawn.
    int Draw(Engine& engine);
    /// Queues the texts of every canvas under `root` (itself included), shown or hidden.
    void Prepare(const GameObject& root);

  private:
    void Collect(GameObject& object, const Canvas& canvas);
    void DrawElement(GameObject& object, float scale);
    void DrawImage(const Image& image, const SDL_FRect& r, float scale);
    /// A sprite over `r`: nine-sliced when it declares slices, else stretched (or fitted).
    void DrawPicture(const std::string& sprite, Color color, const SDL_FRect& r, float scale,
                     bool preserveAspect);
    void DrawSliced(const SpriteInfo& info, const SpriteTexture& tex, const SDL_FRect& r, float scale);
    /// Narrows `r` to the cut a Filled image is being drawn through; false when nothing is left.
    bool Cut(SDL_FRect& r) const;
    /// Copies `src` of the texture (in its tint) to `dst`, only the part inside the cut when cutting.
    void Copy(SDL_Texture* texture, const SDL_Rect& src, const SDL_FRect& dst);
    void DrawRadial(const std::string& sprite, Color color, const SDL_FRect& r, float amount, int origin);
    void DrawRaw(const RawImage& raw, const SDL_FRect& r);
    void DrawText(const Text& text, const SDL_FRect& r, float wrapWidth, float scale);
    void PrepareTexts(const GameObject& object, float scale);
    void DrawSlider(const Slider& slider, const SDL_FRect& r, float scale);
    void DrawSelectionFrame(const SDL_FRect& r, float scale);
    void DropStaleRawTextures();

    SDL_Renderer* renderer_;
    SpriteCache& sprites_;
    TextCache& text_;
    float screenH_ = 0;
    int drawn_ = 0;
    std::vector<std::pair<GameObject*, const Canvas*>> elements_;
    std::map<const Image*, const Button*> buttons_;
    struct RawTexture {
        std::weak_ptr<const RgbImage> image;
        SDL_Texture* texture = nullptr;
    };
    std::map<const RgbImage*, RawTexture> raw_;
    std::vector<SDL_Vertex> vertices_;
    std::string sliderTrack_, sliderFill_, sliderKnob_;
    Color selectionColor_{1, 1, 1, 1};
    const GameObject* selection_ = nullptr;  // drawn with a frame this frame
    bool cutsLikeClip_ = false;              // cutting a piece's geometry shows what a clip rectangle would
    bool cutting_ = false;                   // a Filled image is being drawn through cut_
    SDL_FRect cut_{};
};

}  // namespace sky
