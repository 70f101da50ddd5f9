#pragma once
// Root of a UI tree: its children's RectTransforms lay out in canvas units, `referenceWidth` wide and
// at least `referenceHeight` high, scaled uniformly to fit inside the screen's safe area (the screen
// less its safe-area insets) and centred. A wider safe area gets bars at the sides; a taller one (a
// tall phone) makes the canvas taller instead, so elements anchored to the top or bottom keep to those
// edges.
//
// Drawing and hit order: canvases by `sortingOrder` (higher on top; equal ones in scene order), then
// within a canvas depth first: a parent under its children, later siblings over earlier ones. The canvas
// object itself draws nothing. A Canvas inside another canvas's tree is drawn in that tree's order and
// lays its children out over the whole screen with its own reference size.
//
// Content fields: "referenceWidth", "referenceHeight" (> 0), "sortingOrder".

#include <functional>
#include <vector>

#include "platform/Component.h"
#include "platform/Screen.h"
#include "platform/ui/RectTransform.h"

namespace sky {

class Canvas : public Component {
  public:
    float referenceWidth = 540, referenceHeight = 960;
    int sortingOrder = 0;  ///< canvases draw over the world, higher on top

    /// Screen pixels per canvas unit, and the canvas rectangle on screen.
    float scale() const;
    Rect screenRect() const;
    /// A canvas point in screen pixels.
    Vector2 CanvasToScreen(Vector2 canvasPoint) const;

    /// The canvas size in canvas units: the reference width, and the reference height or more.
    Vector2 size() const;

    /// The fit of a reference size into a screen's safe area: pixels per unit, the canvas size in
    /// units (taller than the reference on a taller area) and its centred rectangle in pixels.
    static float FitScale(const Screen& screen, float width, float height);
    static Vector2 FitSize(const Screen& screen, float width, float height);
    static Rect FitRect(const Screen& screen, float width, float height);
    /// The shown outermost canvases (active, enabled, no Canvas above them) in drawing order.
    static std::vector<Canvas*> InDrawOrder(const Engine& engine);
    /// The same into `out` (emptied first), which keeps its storage: for a caller every frame.
    static void InDrawOrder(const Engine& engine, std::vector<Canvas*>& out);
    /// Visits the shown objects under this canvas in drawing order (skipping inactive subtrees).
    void VisitShown(const std::function<void(GameObject&)>& visit) const;

    void Load(ContentReader& reader) override;
};

}  // namespace sky
