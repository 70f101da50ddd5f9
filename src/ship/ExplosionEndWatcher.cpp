/*
 * Polls the explosion's particle system, its own or a child's, and ends the run when it has died
 * out.
 */
#include "ship/ExplosionEndWatcher.h"

#include "flow/Manager.h"
#include "flow/UIManager.h"
#include "platform/Engine.h"
#include "platform/render/ParticleSystem.h"

namespace sky {

void ExplosionEndWatcher::Awake() {
    particles_ = GetComponent<ParticleSystem>();
    if (!particles_) particles_ = gameObject().GetComponentInChildren<ParticleSystem>(true);
}

void ExplosionEndWatcher::Update() {
    // Without a particle system the run ends on the first update; the flag stops it ending twice.
    if (ended_ || (particles_ && particles_->IsAlive(true))) return;
    ended_ = true;
    engine().Destroy(gameObject());
    if (Manager::Instance) Manager::Instance->isEndGame = true;
    if (UIManager::Instance) UIManager::Instance->OnGameOver();
}

}  // namespace sky
