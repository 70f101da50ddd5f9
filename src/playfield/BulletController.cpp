/*
 * Carries a bullet's damage value and turns itself off from Awake, OnEnable and Update alike, so
 * an enable from elsewhere does not last.
 */
#include "playfield/BulletController.h"

#include "flow/GameTags.h"
#include "platform/ContentReader.h"
#include "platform/Engine.h"
#include "platform/physics/Rigidbody2D.h"

namespace sky {

void BulletController::Load(ContentReader& reader) {
    reader.Read("_Power", _Power, {.min = 0});
}

GameObject* BulletController::genEnemy() {
    return genEnemy_.GetOrFind(engine(), [this] { return engine().FindWithTag(GameTags::GenEnemy); });
}

void BulletController::Awake() {
    // Stays null on an object without a Rigidbody2D, so code that uses rigid must check it.
    rigid = GetComponent<Rigidbody2D>();
    // Moved by the emitter, never by forces.
    if (rigid) rigid->bodyType = BodyType::Kinematic;
    SetEnabled(false);
}

void BulletController::OnEnable() {
    SetEnabled(false);
}

void BulletController::Update() {
    SetEnabled(false);
}

}  // namespace sky
