#include "playfield/ExplosionBullet.h"

#include "platform/Engine.h"
#include "platform/ObjectPool.h"
#include "platform/render/ParticleSystem.h"

namespace sky {

void ExplosionBullet::OnEnable() {
    StartCoroutine(WaitForParticles());
}

Routine ExplosionBullet::WaitForParticles() {
    ParticleSystem* particles = GetComponent<ParticleSystem>();
    for (;;) {
        co_await WaitSeconds(kCheckInterval);
        // An effect without particles has nothing to wait for.
        if (!particles || !particles->IsAlive(true)) break;
    }
    engine().pool().Recycle(gameObject());
}

}  // namespace sky
