#pragma once
// The tags the game's code looks for. Content spells them as text; these are the same names made once,
// so the code compares tags without comparing text.

#include "platform/Tag.h"

namespace sky::GameTags {
/// The ship.
inline const Tag Player{"Player"};
/// An enemy or a boss part.
inline const Tag Enemy{"Enemy"};
/// Bullets of the pattern emitter, by side.
inline const Tag EnemyBullet{"EnemyBullet"};
inline const Tag PlayerBullet{"PlayerBullet"};
/// A pickup.
inline const Tag Item{"Item"};
/// The four screen walls.
inline const Tag Edge{"Edge"};
/// The object pooled effects and drops are placed under.
inline const Tag ObjectPool{"ObjectPool"};
/// A wave spawner.
inline const Tag GenEnemy{"GenEnemy"};
/// The decorative members of the ship's gun sets.
inline const Tag Particles{"Particles"};
/// Bosses that show no health bar.
inline const Tag Boss2{"Boss2"};
inline const Tag Boss8{"Boss8"};
}  // namespace sky::GameTags
