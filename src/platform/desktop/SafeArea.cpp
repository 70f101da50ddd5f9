#include "platform/SafeArea.h"

namespace sky::safe_area {

Screen::Insets WindowInsets() {
    return {};  // a desktop window has no covered edges
}

}  // namespace sky::safe_area
