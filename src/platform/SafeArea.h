#pragma once
// The device's safe-area insets: the window edges covered by a notch, rounded corners or a home bar,
// in window points. None on the desktop; in the browser, what the page reads from CSS
// env(safe-area-inset-*).

#include "platform/Screen.h"

namespace sky::safe_area {

Screen::Insets WindowInsets();

}  // namespace sky::safe_area
