#pragma once
// A UI picture: a sprite with a tint, optionally filled to a fraction (bars, progress). A disabled
// Image draws nothing and takes no presses.
//
// Content fields: "sprite" (must exist), "color", "imageType" ("Simple" | "Filled"), "fillMethod"
// ("Horizontal" | "Vertical" | "Radial360"), "fillOrigin", "fillAmount", "raycastTarget", "preserveAspect".

#include <string>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/ui/RectTransform.h"

namespace sky {

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image : public Component {
  public:
    std::string sprite;  ///< empty draws a plain rectangle of `color`
    Color color{};
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    /// Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial360: 0 bottom, 1 right, 2 top, 3 left
    /// (the sweep runs clockwise from there).
    int fillOrigin = 0;
    float fillAmount = 1.0f;    ///< shown fraction; drawn clamped to 0…1, stored as given
    bool raycastTarget = true;  ///< takes pointer presses (blocks what is under it)
    bool preserveAspect = false;

    /// The shown fraction, clamped to 0…1 (1 for a Simple image).
    float shownFill() const { return type == ImageType::Filled ? math::Clamp01(fillAmount) : 1.0f; }
    /// The shown part of the picture in unit coordinates (0…1, origin bottom left): the whole picture
    /// except for Horizontal and Vertical fills. Radial fills show the whole rectangle swept by
    /// shownFill() x 360°.
    Rect VisibleFraction() const;

    void Load(ContentReader& reader) override;
};

}  // namespace sky
