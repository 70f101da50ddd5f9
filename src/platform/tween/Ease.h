#pragma once
// Easing curves of the tweens.

#include "platform/tween/TweenTypes.h"

namespace sky {

/// The eased fraction for the time fraction `t`; `t` is clamped to 0…1 and the ends are exact.
float ApplyEase(Ease ease, float t);

}  // namespace sky
