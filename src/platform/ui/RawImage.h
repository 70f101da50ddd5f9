#pragma once
// A UI element that shows a texture made at run time (downloaded promotion images). Without a texture
// it draws nothing. A disabled RawImage draws nothing and takes no presses.
//
// Content fields: "color", "raycastTarget".

#include <memory>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/RgbImage.h"

namespace sky {

class RawImage : public Component {
  public:
    std::shared_ptr<const RgbImage> texture;  ///< shared with whoever made it (the promotion image cache)
    Color color{};
    bool raycastTarget = true;

    /// Sets the element's size to the texture's own pixel size (in canvas units): the RectTransform on
    /// the same object gets anchorMax = anchorMin and sizeDelta = (width, height). Nothing happens without
    /// a texture or a RectTransform.
    void SetNativeSize();
    void Load(ContentReader& reader) override;
};

}  // namespace sky
