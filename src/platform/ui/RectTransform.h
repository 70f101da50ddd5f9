#pragma once
// Layout of a UI element inside its parent's rectangle, in canvas units (the canvas is 540 x 960 units
// scaled to the screen). Anchors are fractions of the parent's rectangle; the element's rectangle is the
// anchor rectangle grown by `sizeDelta` and moved by `anchoredPosition`, about `pivot`.
//
// The parent rectangle is that of the nearest ancestor with a RectTransform, or the whole canvas when
// the nearest such ancestor is the Canvas object (objects without a RectTransform pass their parent's
// rectangle through). The object's transform adds to this, so animations work on UI too: its local
// position (x, y) moves the element in canvas units, and its local scale (x, y) scales it and its
// children about its pivot. Rotation is not applied to rectangles.
//
// Content fields: "anchorMin", "anchorMax" ([x, y], 0…1, min <= max), "pivot", "anchoredPosition",
// "sizeDelta".

#include "platform/Component.h"
#include "platform/Math.h"

namespace sky {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;  ///< bottom-left corner and size
    bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    Vector2 center() const { return {x + width / 2, y + height / 2}; }
    bool operator==(const Rect&) const = default;
};

class RectTransform : public Component {
  public:
    Vector2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{};
    Vector2 sizeDelta{100, 100};

    /// The element's rectangle in screen pixels (origin bottom left), through its canvas's scale.
    Rect ScreenRect() const;
    /// The element's width in screen pixels before its own and its ancestors' scales: texts wrap at it,
    /// since their letters keep their size while an animation scales the element.
    float LayoutWidth() const;
    /// The element's rectangle in canvas units, with the scales of it and its ancestors applied.
    Rect CanvasRect() const;
    /// The element's rectangle inside a parent rectangle, before any scaling (the layout step alone).
    Rect LayoutIn(const Rect& parent) const;
    void Load(ContentReader& reader) override;
};

}  // namespace sky
