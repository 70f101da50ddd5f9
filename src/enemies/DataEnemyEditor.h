#pragma once
// A marker for the editor's wave-table tools; it has no behaviour in the game.

#include "platform/Component.h"

namespace sky {

class DataEnemyEditor : public Component {};

}  // namespace sky
