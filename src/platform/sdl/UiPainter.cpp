/*
 * Draws the canvases of the UI with SDL and counts the pictures drawn. For each canvas, Draw first
 * lets Collect list the active objects and map graphics to their buttons, then passes the objects
 * in that order to DrawElement, which picks a routine by component type. Sprites and texts come
 * from the two caches, while textures for raw images are kept here and dropped once their image is
 * gone. Filled images use a cutting window, cut_ with cutting_, that Copy and DrawPicture respect.
 * Prepare walks the same tree ahead of time to queue its texts.
 */
#include "platform/sdl/UiPainter.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/sdl/SdlDraw.h"
#include "platform/sdl/SpriteCache.h"
#include "platform/sdl/TextCache.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace sky {
namespace {
// Rounds outward, so partly covered pixels are included: x = 10.3 with width 5 becomes pixels 10
// to 16, a width of 6.
SDL_Rect ToClip(const SDL_FRect& r) {
    int x0 = static_cast<int>(std::floor(r.x)), y0 = static_cast<int>(std::floor(r.y));
    int x1 = static_cast<int>(std::ceil(r.x + r.w)), y1 = static_cast<int>(std::ceil(r.y + r.h));
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

template <class T>
const T* Find(const GameObject& o) {
    for (const auto& c : o.components()) {
        // The exact type is matched by the address of its type_info, so a class derived from T is
        // not found. Disabled components are passed over as if absent.
        if (c->typeKey() == &typeid(T) && c->enabled()) return static_cast<const T*>(c.get());
    }
    return nullptr;
}

// The text's size and outline follow the canvas scale; it wraps at its rectangle's width in pixels as
// laid out, so an element scaled by an animation shows the same picture throughout.
TextLook LookOf(const Text& text, float widthPx, float scale) {
    // A font size of 28 at scale 1.5 gives 42 pixels and an outline of 3. Small sizes would divide
    // down to 0, so a visible outline is at least 1 pixel.
    int px = static_cast<int>(std::lround(text.fontSize * scale));
    int outline = text.outline.a > 0 ? std::max(1, px / 14) : 0;
    return {.pixelSize = px,
            .bold = text.bold,
            .wrapPx = static_cast<int>(widthPx),
            .align = text.alignment,
            .outlinePx = outline};
}
}  // namespace

UiPainter::UiPainter(SDL_Renderer* renderer, SpriteCache& sprites, TextCache& text)
    : renderer_(renderer), sprites_(sprites), text_(text) {
    // SDL's GL renderers send copies as two triangles of geometry; its software renderer blits them,
    // and there a clip rectangle is what keeps the picture the same.
    cutsLikeClip_ = !sdl::IsSoftware(renderer);
}

UiPainter::~UiPainter() {
    // Just the raw image textures are freed here; the sprite and text textures came from the
    // caches.
    for (auto& [key, raw] : raw_) SDL_DestroyTexture(raw.texture);
}

int UiPainter::Draw(Engine& engine) {
    drawn_ = 0;
    screenH_ = static_cast<float>(engine.screen().height);
    const Input& input = engine.input();
    selection_ = input.selectionShown ? input.currentSelectedGameObject : nullptr;
    for (const Canvas* canvas : Canvas::InDrawOrder(engine)) {
        elements_.clear();
        buttons_.clear();
        // The whole canvas is collected before anything is drawn, because a button may name a
        // graphic that lies earlier in the tree than the button itself.
        Collect(canvas->gameObject(), *canvas);
        float scale = canvas->scale();
        // Parents come before their children and siblings in order, so what is later in the tree
        // is painted on top.
        for (auto& [object, owner] : elements_) DrawElement(*object, scale);
    }
    // Done after drawing, so textures of images released since the last frame do not pile up.
    DropStaleRawTextures();
    return drawn_;
}

// Searches downward for a canvas and hands its whole subtree over, without looking for further
// canvases inside it. Unlike Collect it also enters inactive objects, so the texts of a hidden
// panel are ready before it is shown.
void UiPainter::Prepare(const GameObject& root) {
    if (const Canvas* canvas = Find<Canvas>(root)) return PrepareTexts(root, canvas->scale());
    for (const auto& child : root.children()) Prepare(*child);
}

void UiPainter::PrepareTexts(const GameObject& object, float scale) {
    const Text* text = Find<Text>(object);
    const RectTransform* rt = text ? Find<RectTransform>(object) : nullptr;
    // Must build the look exactly as DrawText does, from the layout width and the canvas scale.
    // With a different width or scale the prepared texture would have another key, and the first
    // draw would render the text again.
    if (rt) text_.Prepare(text->text, LookOf(*text, rt->LayoutWidth(), scale));
    for (const auto& child : object.children()) PrepareTexts(*child, scale);
}

void UiPainter::Collect(GameObject& object, const Canvas& canvas) {
    elements_.emplace_back(&object, &canvas);
    if (const Button* b = Find<Button>(object)) {
        // A button without a target graphic acts on the image of its own object. If two buttons
        // name the same graphic, the one collected later decides its look.
        const Image* graphic = b->targetGraphic ? b->targetGraphic : Find<Image>(object);
        if (graphic) buttons_[graphic] = b;
    }
    for (const auto& child : object.children()) {
        // An inactive child is skipped together with everything below it.
        if (child->activeInHierarchy()) Collect(*child, canvas);
    }
}

void UiPainter::DrawElement(GameObject& object, float scale) {
    const RectTransform* rt = Find<RectTransform>(object);
    if (!rt) return;
    SDL_FRect r = sdl::ToSdl(rt->ScreenRect(), screenH_);
    // Components are painted in their order on the object, so a Text listed after an Image appears
    // over it.
    for (const auto& c : object.components()) {
        if (!c->enabled()) continue;
        const std::type_info* type = c->typeKey();
        if (type == &typeid(Image))
            DrawImage(static_cast<const Image&>(*c), r, scale);
        else if (type == &typeid(RawImage))
            DrawRaw(static_cast<const RawImage&>(*c), r);
        else if (type == &typeid(Text))
            DrawText(static_cast<const Text&>(*c), r, rt->LayoutWidth(), scale);
        else if (type == &typeid(Slider))
            DrawSlider(static_cast<const Slider&>(*c), r, scale);
    }
    // Comes after the object's own components but before its children, which may paint over the
    // frame.
    if (&object == selection_) DrawSelectionFrame(r, scale);
}

void UiPainter::DrawSelectionFrame(const SDL_FRect& r, float scale) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, sdl::Byte(selectionColor_.r), sdl::Byte(selectionColor_.g),
                           sdl::Byte(selectionColor_.b), sdl::Byte(selectionColor_.a));
    // The frame is made of nested one-pixel rectangles that start 2 pixels outside the element. At
    // scale 1 there are four, at distances 2 to 5; at small scales two remain, so the selection
    // stays visible.
    float width = std::max(2.0f, 4.0f * scale);
    for (float i = 0; i < width; i += 1) {
        SDL_FRect edge{r.x - i - 2, r.y - i - 2, r.w + 2 * (i + 2), r.h + 2 * (i + 2)};
        SDL_RenderDrawRectF(renderer_, &edge);
    }
    ++drawn_;
}

void UiPainter::DrawImage(const Image& image, const SDL_FRect& r, float scale) {
    std::string sprite = image.sprite;
    Color color = image.color;
    // For a button's graphic the tint replaces the image's own colour rather than multiplying it.
    // The held sprite is tested before the disabled one, and an empty name keeps the image's
    // normal sprite.
    if (auto it = buttons_.find(&image); it != buttons_.end()) {
        const Button& b = *it->second;
        if (b.held && !b.pressedSprite.empty())
            sprite = b.pressedSprite;
        else if (!b.interactable && !b.disabledSprite.empty())
            sprite = b.disabledSprite;
        color = b.tint();
    }
    // An empty rectangle must stop here, since the drawing below divides by its width and height.
    if (color.a <= 0 || r.w <= 0 || r.h <= 0) return;
    if (image.type != ImageType::Filled) return DrawPicture(sprite, color, r, scale, image.preserveAspect);
    float amount = math::Clamp01(image.fillAmount);
    if (amount <= 0) return;
    // The sweep covers the whole rectangle: slices and preserveAspect play no part in it.
    if (image.fillMethod == FillMethod::Radial360)
        return DrawRadial(sprite, color, r, amount, image.fillOrigin);
    // Horizontal and vertical fills show the whole picture through a window of the filled part.
    SDL_FRect shown = r;
    // With x = 100, width 200 and a quarter filled, the window is 50 wide and starts at 100, or at
    // 250 when the origin is 1.
    if (image.fillMethod == FillMethod::Horizontal) {
        shown.w = r.w * amount;
        if (image.fillOrigin == 1) shown.x = r.x + r.w - shown.w;
    } else {
        // Screen y runs downward, so filling from the bottom moves the window's top down: height
        // 80 at a quarter gives 20 pixels that start 60 below the top.
        shown.h = r.h * amount;
        if (image.fillOrigin != 1) shown.y = r.y + r.h - shown.h;  // origin bottom
    }
    SDL_Rect clip = ToClip(shown);
    if (cutsLikeClip_) {
        // Cut on the clip's whole pixels, the pieces cover what a clip would show and join the batch
        // of the pictures around them, where a clip rectangle would end it twice.
        cut_ = {static_cast<float>(clip.x), static_cast<float>(clip.y), static_cast<float>(clip.w),
                static_cast<float>(clip.h)};
        cutting_ = true;
        DrawPicture(sprite, color, r, scale, image.preserveAspect);
        // Has to be switched off again before returning, or the pictures drawn next would be cut
        // to this window too.
        cutting_ = false;
        return;
    }
    SDL_RenderSetClipRect(renderer_, &clip);
    DrawPicture(sprite, color, r, scale, image.preserveAspect);
    // A null rectangle turns clipping off altogether; it does not bring back an earlier clip.
    SDL_RenderSetClipRect(renderer_, nullptr);
}

// Narrows `r` to its overlap with the window and tells whether anything is left. Rectangles that
// merely touch have no overlap. When no cut is active, `r` passes unchanged.
bool UiPainter::Cut(SDL_FRect& r) const {
    if (!cutting_) return true;
    const float x0 = std::max(r.x, cut_.x), x1 = std::min(r.x + r.w, cut_.x + cut_.w);
    const float y0 = std::max(r.y, cut_.y), y1 = std::min(r.y + r.h, cut_.y + cut_.h);
    if (x1 <= x0 || y1 <= y0) return false;
    r = {x0, y0, x1 - x0, y1 - y0};
    return true;
}

void UiPainter::Copy(SDL_Texture* texture, const SDL_Rect& src, const SDL_FRect& dst) {
    SDL_FRect shown = dst;
    if (!Cut(shown)) return;
    if (!cutting_) {
        SDL_RenderCopyF(renderer_, texture, &src, &dst);
        return;
    }
    // The part of the picture under the cut piece, as the copy's own texture coordinates would run.
    int tw = 1, th = 1;
    SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
    // Texture coordinates run from 0 to 1 over the whole texture, so the source offset is added
    // before dividing. With src.x = 100, src.w = 50 and a target 200 wide, a cut 100 pixels in
    // falls on texture column 125, and u is 125 / tw.
    auto u = [&](float x) {
        return (static_cast<float>(src.x) + (x - dst.x) / dst.w * static_cast<float>(src.w)) /
               static_cast<float>(tw);
    };
    auto v = [&](float y) {
        return (static_cast<float>(src.y) + (y - dst.y) / dst.h * static_cast<float>(src.h)) /
               static_cast<float>(th);
    };
    SDL_Color c{};
    // Geometry takes its colour from the vertices and ignores the texture's modulation, so the
    // tint set on the texture is read back and put into each vertex.
    SDL_GetTextureColorMod(texture, &c.r, &c.g, &c.b);
    SDL_GetTextureAlphaMod(texture, &c.a);
    const float x0 = shown.x, x1 = shown.x + shown.w, y0 = shown.y, y1 = shown.y + shown.h;
    const SDL_Vertex tl = sdl::Vertex(x0, y0, c, u(x0), v(y0)), tr = sdl::Vertex(x1, y0, c, u(x1), v(y0)),
                     br = sdl::Vertex(x1, y1, c, u(x1), v(y1)), bl = sdl::Vertex(x0, y1, c, u(x0), v(y1));
    const SDL_Vertex quad[6] = {tl, tr, br, tl, br, bl};  // the two triangles a copy is made of
    SDL_RenderGeometry(renderer_, texture, quad, 6, nullptr, 0);
}

void UiPainter::DrawPicture(const std::string& sprite, Color color, const SDL_FRect& r, float scale,
                            bool preserveAspect) {
    // An image without a sprite is a plain coloured rectangle. It counts as drawn even when the
    // cut leaves nothing of it.
    if (sprite.empty()) {
        SDL_FRect shown = r;
        if (Cut(shown)) sdl::FillRect(renderer_, shown, color);
        ++drawn_;
        return;
    }
    const SpriteInfo* info = sprites_.Info(sprite);
    if (!info) return;
    // Keeping the aspect takes precedence: a sliced sprite is then drawn whole, as one picture.
    if (info->sliced && !preserveAspect) {
        // Asked for at the canvas scale and not at the size of the rectangle, so panels of
        // different sizes can share one texture.
        const SpriteTexture* tex = sprites_.Get(sprite, scale);
        if (!tex) return;
        sdl::Tint(tex->texture, color);
        return DrawSliced(*info, *tex, r, scale);
    }
    SDL_FRect dst = r;
    if (preserveAspect) {
        // The smaller ratio makes the picture fit inside. A 64 x 32 sprite in a 100 x 100
        // rectangle gets k = 1.5625, is drawn 100 x 50 and starts 25 pixels down.
        float k = std::min(r.w / info->width, r.h / info->height);
        dst = {r.x + (r.w - info->width * k) / 2, r.y + (r.h - info->height * k) / 2, info->width * k,
               info->height * k};
    }
    // The larger ratio gives enough texture pixels for the more enlarged axis, so a stretched
    // picture is not blurred along it.
    const SpriteTexture* tex = sprites_.Get(sprite, std::max(dst.w / info->width, dst.h / info->height));
    if (!tex) return;
    sdl::Tint(tex->texture, color);
    Copy(tex->texture, tex->rect, dst);
    ++drawn_;
}

// Corners keep their size (in canvas units), edges stretch along one axis, the centre along both.
void UiPainter::DrawSliced(const SpriteInfo& info, const SpriteTexture& tex, const SDL_FRect& r,
                           float scale) {
    float k = tex.scale;  // texture pixels per reference pixel
    // The borders are needed in two units: on screen they follow the canvas scale, and in the
    // texture they follow the scale it was rasterized at, further down.
    float l = info.slice[0] * scale, t = info.slice[1] * scale, rr = info.slice[2] * scale,
          b = info.slice[3] * scale;
    // When the borders do not fit, all four shrink by one factor and the corners keep their shape.
    // Left and right of 20 each in a width of 30 give 0.75, so 15 each. The small floor prevents a
    // division by zero when there are no borders.
    float shrink = std::min({1.0f, r.w / std::max(l + rr, 1e-3f), r.h / std::max(t + b, 1e-3f)});
    l *= shrink, t *= shrink, rr *= shrink, b *= shrink;
    int sl = static_cast<int>(std::lround(info.slice[0] * k)),
        st = static_cast<int>(std::lround(info.slice[1] * k));
    int sr = static_cast<int>(std::lround(info.slice[2] * k)),
        sb = static_cast<int>(std::lround(info.slice[3] * k));
    int sx[4] = {0, sl, tex.width - sr, tex.width}, sy[4] = {0, st, tex.height - sb, tex.height};
    // Edges on whole pixels: pieces that meet between pixels left a gap under the software renderer.
    float dx[4] = {r.x, r.x + l, r.x + r.w - rr, r.x + r.w}, dy[4] = {r.y, r.y + t, r.y + r.h - b, r.y + r.h};
    // Neighbouring pieces take their common edge from the same array entry, so after rounding they
    // still meet without gap or overlap.
    for (float& edge : dx) edge = std::round(edge);
    for (float& edge : dy) edge = std::round(edge);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            // The picture may fill just part of its texture, so its corner is added to each source
            // position.
            SDL_Rect src{tex.rect.x + sx[i], tex.rect.y + sy[j], sx[i + 1] - sx[i], sy[j + 1] - sy[j]};
            SDL_FRect dst{dx[i], dy[j], dx[i + 1] - dx[i], dy[j + 1] - dy[j]};
            // Borders of zero and a centre squeezed to nothing leave empty pieces. Skipping them
            // also protects Copy, which divides by the target's width and height.
            if (src.w <= 0 || src.h <= 0 || dst.w <= 0 || dst.h <= 0) continue;
            Copy(tex.texture, src, dst);
        }
    }
    // Counted once for the picture, not once per piece.
    ++drawn_;
}

// A clockwise sweep of `amount` of a full turn around the centre, starting at the origin side
// (0 bottom, 1 right, 2 top, 3 left; top when out of range), as a fan of thin triangles.
void UiPainter::DrawRadial(const std::string& sprite, Color color, const SDL_FRect& r, float amount,
                           int origin) {
    // With no sprite, or one whose texture is not to be had, the sweep is still drawn, in plain
    // colour.
    const SpriteInfo* info = sprite.empty() ? nullptr : sprites_.Info(sprite);
    const SpriteTexture* tex =
        info ? sprites_.Get(sprite, std::max(r.w / info->width, r.h / info->height)) : nullptr;
    static const float kStart[4] = {180, 90, 0, 270};  // degrees clockwise from the top
    float start = kStart[(origin >= 0 && origin < 4) ? origin : 2];
    SDL_Color c = sdl::ToSdl(color);
    float cx = r.x + r.w / 2, cy = r.y + r.h / 2;
    auto edge = [&](float deg) {
        // The point of the rectangle's border in that direction (clockwise from up, screen y down).
        float a = deg * kDeg2Rad, dx = std::sin(a), dy = -std::cos(a);
        // A ray from the centre leaves the rectangle at the nearer of the vertical and horizontal
        // sides, hence the smaller factor. In a 100 x 100 square at 45 degrees both give about
        // 70.7, which lands on the corner. A direction almost parallel to a side gets a huge
        // factor instead of a division by nearly zero.
        float k = std::min(std::abs(dx) > 1e-6f ? (r.w / 2) / std::abs(dx) : 1e9f,
                           std::abs(dy) > 1e-6f ? (r.h / 2) / std::abs(dy) : 1e9f);
        float x = cx + dx * k, y = cy + dy * k;
        // The position within the rectangle, 0 to 1, becomes the position within the sprite's part
        // of the texture, so the picture stays still while the sweep uncovers it.
        float u = (x - r.x) / r.w, v = (y - r.y) / r.h;
        return tex ? sdl::Vertex(x, y, c, tex->u0 + (tex->u1 - tex->u0) * u,
                                 tex->v0 + (tex->v1 - tex->v0) * v)
                   : sdl::Vertex(x, y, c);
    };
    vertices_.clear();
    // A full turn takes 96 triangles of 3.75 degrees and a quarter turn 24. Very small amounts
    // still get two.
    int steps = std::max(2, static_cast<int>(std::ceil(amount * 96)));
    SDL_Vertex centre = tex ? sdl::Vertex(cx, cy, c, (tex->u0 + tex->u1) / 2, (tex->v0 + tex->v1) / 2)
                            : sdl::Vertex(cx, cy, c);
    if (tex) sdl::Tint(tex->texture, Color::White());  // the vertex colours tint
    for (int i = 0; i < steps; ++i) {
        vertices_.push_back(centre);
        // One triangle's end angle is computed by the same formula as the next one's start, so
        // their shared edges match exactly and no seam opens.
        vertices_.push_back(edge(start + 360 * amount * static_cast<float>(i) / static_cast<float>(steps)));
        vertices_.push_back(
            edge(start + 360 * amount * static_cast<float>(i + 1) / static_cast<float>(steps)));
    }
    SDL_RenderGeometry(renderer_, tex ? tex->texture : nullptr, vertices_.data(),
                       static_cast<int>(vertices_.size()), nullptr, 0);
    ++drawn_;
}

void UiPainter::DrawRaw(const RawImage& raw, const SDL_FRect& r) {
    const RgbImage* image = raw.texture.get();
    if (!image || image->Empty() || raw.color.a <= 0) return;
    // Textures are keyed by the image's address, and an address can be reused after an image is
    // freed. The expired() test next to the lookup tells such a newcomer from the image that the
    // texture was made for.
    auto it = raw_.find(image);
    if (it == raw_.end() || it->second.image.expired()) {
        if (it != raw_.end()) SDL_DestroyTexture(it->second.texture);
        SDL_Texture* t =
            SDL_CreateTexture(renderer_, image->HasAlpha() ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_RGB24,
                              SDL_TEXTUREACCESS_STATIC, image->width, image->height);
        if (!t) return;
        // Blended, so clear corners stay clear (a new texture copies its pixels over what is under it).
        if (image->HasAlpha()) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        // The image's rows are tightly packed, so the pitch is width times channels. The upload
        // happens once per image, so changing the pixels of a living image later does not show.
        SDL_UpdateTexture(t, nullptr, image->pixels.data(), image->width * image->channels);
        it = raw_.insert_or_assign(image, RawTexture{raw.texture, t}).first;
    }
    sdl::Tint(it->second.texture, raw.color);
    SDL_RenderCopyF(renderer_, it->second.texture, nullptr, &r);
    ++drawn_;
}

void UiPainter::DrawText(const Text& text, const SDL_FRect& r, float wrapWidth, float scale) {
    if (text.text.empty() || text.color.a <= 0) return;
    // Wraps at the layout width, while `r` below, the rectangle on screen, merely positions the
    // result. The text is drawn at its rendered size and not stretched into `r`.
    const TextTexture* t = text_.Get(text.text, LookOf(text, wrapWidth, scale));
    if (!t) return;
    // Centred unless the alignment says otherwise. A text wider than its rectangle sticks out
    // equally on both sides.
    float x = r.x + (r.w - static_cast<float>(t->width)) / 2;
    if (text.alignment == TextAlign::Left) x = r.x;
    if (text.alignment == TextAlign::Right) x = r.x + r.w - static_cast<float>(t->width);
    float y = r.y + (r.h - static_cast<float>(t->height)) / 2;
    // Outline and glyphs share a texture: the two copies go to the GPU as one draw call.
    if (t->outline.w > 0) {
        // The outline goes first so that the glyphs cover its inside. Sharing one texture means
        // the tint has to be set anew before each of the two copies.
        sdl::Tint(t->texture, text.outline);
        // The outlined glyphs reach outlinePx further on each side, so their copy starts that much
        // up and to the left to line up with the fill.
        SDL_FRect o{x - static_cast<float>(t->outlinePx), y - static_cast<float>(t->outlinePx),
                    static_cast<float>(t->outline.w), static_cast<float>(t->outline.h)};
        SDL_RenderCopyF(renderer_, t->texture, &t->outline, &o);
    }
    sdl::Tint(t->texture, text.color);
    SDL_FRect dst{x, y, static_cast<float>(t->width), static_cast<float>(t->height)};
    SDL_RenderCopyF(renderer_, t->texture, &t->fill, &dst);
    ++drawn_;
}

void UiPainter::DrawSlider(const Slider& slider, const SDL_FRect& r, float scale) {
    float span = slider.maxValue - slider.minValue;
    // A range that is empty or reversed puts the knob at the start instead of dividing by zero.
    float f = span > 0 ? math::Clamp01((slider.value() - slider.minValue) / span) : 0;
    float knob = r.h;
    float trackH = r.h * 0.4f;
    SDL_FRect track{r.x, r.y + (r.h - trackH) / 2, r.w, trackH};
    // The knob is a square as high as the slider, and its centre travels the width less one knob,
    // so it stays inside. With width 200 and height 20 the centre goes from 10 to 190 and stands
    // at 100 for the middle value.
    float knobX = r.x + knob / 2 + (r.w - knob) * f;
    Color look = slider.interactable ? Color::White() : Color{0.78f, 0.78f, 0.78f, 0.5f};
    DrawPicture(sliderTrack_, look, track, scale, false);
    // Ends at the knob's centre, where the knob, drawn last, covers the end.
    SDL_FRect fill{track.x, track.y, knobX - track.x, track.h};
    if (fill.w > 0) DrawPicture(sliderFill_, look, fill, scale, false);
    DrawPicture(sliderKnob_, look, {knobX - knob / 2, r.y, knob, knob}, scale, true);
}

// Takes effect from the next slider drawn. An empty name gives that part as a plain rectangle,
// through DrawPicture.
void UiPainter::SetSliderLooks(std::string track, std::string fill, std::string knob) {
    sliderTrack_ = std::move(track);
    sliderFill_ = std::move(fill);
    sliderKnob_ = std::move(knob);
}

void UiPainter::DropStaleRawTextures() {
    for (auto it = raw_.begin(); it != raw_.end();) {
        // The entry does not keep the image alive, so expiry means that its last owner has let it
        // go and the texture can follow.
        if (it->second.image.expired()) {
            SDL_DestroyTexture(it->second.texture);
            it = raw_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace sky
