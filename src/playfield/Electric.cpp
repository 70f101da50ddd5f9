/*
 * Handles two kinds of contact by tag, the ship and its bullets, and ignores the rest.
 */
#include "playfield/Electric.h"

#include "flow/GameTags.h"
#include "platform/ContentReader.h"
#include "platform/Engine.h"
#include "platform/ObjectPool.h"
#include "platform/emitter/BulletPool.h"
#include "platform/physics/Collider2D.h"
#include "ship/PlaneController.h"

namespace sky {

void Electric::Load(ContentReader& reader) {
    reader.ReadTemplate("explosionBulletPlayer", explosionBulletPlayer);
}

void Electric::Start() {
    // Stays null when no object has the tag; explosions are then spawned without a parent.
    if (GameObject* holder = engine().FindWithTag(GameTags::ObjectPool)) objectPool = &holder->transform();
}

void Electric::OnTriggerEnter2D(Collider2D& other) {
    GameObject& o = other.gameObject();
    if (o.tag() == GameTags::Player) {
        // Searches the parents too, since the collider may sit on a child of the ship.
        if (auto* ship = o.GetComponentInParent<PlaneController>()) ship->Die();
        return;
    }
    if (o.tag() != GameTags::PlayerBullet) return;
    if (explosionBulletPlayer) {
        // Spawned before the release below, while the bullet still stands at the point of contact.
        engine().pool().Spawn({.prefab = explosionBulletPlayer,
                               .parent = objectPool ? &objectPool->gameObject() : nullptr,
                               .position = o.transform().position()});
    }
    BulletPool::Release(o, false);
}

}  // namespace sky
