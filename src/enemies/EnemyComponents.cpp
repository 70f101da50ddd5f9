/*
 * Adds the wave, enemy, boss and explosion component types to a registry under fixed names.
 */
#include "enemies/EnemyComponents.h"

#include "enemies/BossController.h"
#include "enemies/DataEnemy.h"
#include "enemies/DataEnemyEditor.h"
#include "enemies/EnemyController.h"
#include "enemies/EnemyHealth.h"
#include "enemies/EnemySnapshot.h"
#include "enemies/ExplosionBoss.h"
#include "enemies/GenEnemy.h"
#include "enemies/HealthEnemy.h"
#include "enemies/Path.h"
#include "enemies/WavePreparer.h"
#include "platform/ComponentRegistry.h"

namespace sky {
// The names are plain strings, so renaming a class leaves its registered name as it was until the
// string is edited too.
void RegisterEnemyComponents(ComponentRegistry& registry) {
    // The two sides are registered rather than their base DataEnemy, which is abstract because
    // firstRecord is pure virtual.
    registry.Register<DataEnemy_Right>("DataEnemy_Right");
    registry.Register<DataEnemy_Left>("DataEnemy_Left");
    registry.Register<DataEnemyEditor>("DataEnemyEditor");
    registry.Register<Path>("Path");
    registry.Register<GenEnemy>("GenEnemy");
    registry.Register<EnemyController>("EnemyController");
    registry.Register<BossController>("BossController");
    registry.Register<HealthEnemy>("HealthEnemy");
    registry.Register<EnemyHealth>("EnemyHealth");
    registry.Register<ExplosionBoss>("ExplosionBoss");
    registry.Register<EnemySnapshot>("EnemySnapshot");
    registry.Register<WavePreparer>("WavePreparer");
}

}  // namespace sky
