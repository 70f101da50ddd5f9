/*
 * Sizes a UI element to its texture and loads its colour and press setting.
 */
#include "platform/ui/RawImage.h"

#include "platform/ContentReader.h"
#include "platform/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace sky {

void RawImage::SetNativeSize() {
    auto* rt = GetComponent<RectTransform>();
    if (!texture || texture->Empty() || !rt) return;
    // With equal anchors the anchor rectangle has no size, so `sizeDelta` alone sets the element's
    // size.
    rt->anchorMax = rt->anchorMin;
    rt->sizeDelta = {static_cast<float>(texture->width), static_cast<float>(texture->height)};
}

void RawImage::Load(ContentReader& reader) {
    reader.Read("color", color);
    reader.Read("raycastTarget", raycastTarget);
}

}  // namespace sky
