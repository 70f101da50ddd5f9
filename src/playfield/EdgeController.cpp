/*
 * Sorts what touches a wall by tag: bullets of either side go through HitCheck to BulletPool,
 * while an object tagged Item is recycled by its own Item component and left alone if it has none.
 */
#include "playfield/EdgeController.h"

#include "flow/GameTags.h"
#include "platform/GameObject.h"
#include "platform/emitter/BulletPool.h"
#include "platform/physics/Collider2D.h"
#include "playfield/Item.h"

namespace sky {

void EdgeController::OnTriggerEnter2D(Collider2D& other) {
    GameObject& o = other.gameObject();
    if (o.tag() == GameTags::EnemyBullet || o.tag() == GameTags::PlayerBullet) HitCheck(o.transform());
    if (o.tag() == GameTags::Item) {
        if (Item* item = o.GetComponent<Item>()) item->DestroyItem();
    }
}

void EdgeController::HitCheck(Transform& colTrans) {
    BulletPool::Release(colTrans.gameObject(), false);
}

}  // namespace sky
