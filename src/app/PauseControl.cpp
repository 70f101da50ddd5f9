/*
 * Presses the bound button through handles kept between presses, and searches again only when none
 * of them finds its object any more.
 */
#include "app/PauseControl.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiLookup.h"

namespace sky {

bool PauseControl::Press() {
    if (operation_.empty()) return false;
    // A scene switch takes the controls found before with it: look again then.
    bool stale = std::none_of(bound_.begin(), bound_.end(), [&](ObjectHandle h) { return h.Get(engine_); });
    // none_of is true for an empty list, so the first press searches, and so does one after a
    // search without result.
    if (stale) Find();
    for (ObjectHandle h : bound_) {
        GameObject* o = h.Get(engine_);
        Button* b = o ? ExactComponent<Button>(*o) : nullptr;
        if (b && b->operation == operation_ && b->Press()) return true;
    }
    return false;
}

void PauseControl::Find() {
    bound_.clear();
    for (Button* b : Button::BoundTo(engine_, operation_)) bound_.push_back(b->gameObject().handle());
}

}  // namespace sky
