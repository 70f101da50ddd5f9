/*
 * Computes which part of a picture a straight fill leaves visible, and loads the image's settings.
 * The shown part is derived from the fill fields on each call, so changing `fillAmount` is enough
 * to move a bar.
 */
#include "platform/ui/Image.h"

#include "platform/ContentReader.h"

namespace sky {

Rect Image::VisibleFraction() const {
    float f = shownFill();
    if (type != ImageType::Filled || fillMethod == FillMethod::Radial360) return {0, 0, 1, 1};
    // Filling from the right at 0.25 gives x = 0.75 and width 0.25.
    if (fillMethod == FillMethod::Horizontal) return {fillOrigin == 1 ? 1 - f : 0, 0, f, 1};
    return {0, fillOrigin == 1 ? 1 - f : 0, 1, f};
}

void Image::Load(ContentReader& reader) {
    reader.ReadSprite("sprite", sprite);
    reader.Read("color", color);
    reader.ReadEnum("imageType", type, {{"Simple", ImageType::Simple}, {"Filled", ImageType::Filled}});
    reader.ReadEnum("fillMethod", fillMethod,
                    {{"Horizontal", FillMethod::Horizontal},
                     {"Vertical", FillMethod::Vertical},
                     {"Radial360", FillMethod::Radial360}});
    // The upper limit depends on `fillMethod`, which must therefore be read first.
    reader.Read("fillOrigin", fillOrigin,
                {.min = 0.0, .max = fillMethod == FillMethod::Radial360 ? 3.0 : 1.0});
    reader.Read("fillAmount", fillAmount);
    reader.Read("raycastTarget", raycastTarget);
    reader.Read("preserveAspect", preserveAspect);
}

}  // namespace sky
