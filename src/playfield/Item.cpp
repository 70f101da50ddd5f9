/*
 * Runs a pickup from its spawn to its return to the pool. While enabled, FixedUpdate looks for the
 * ship nearby and pulls the item in if the ship's magnet runs. Contact with the player goes
 * through ApplyEffect, which chooses the effect by id, and ends in DestroyItem. Since objects are
 * reused, OnDisable undoes what OnEnable started.
 */
#include "playfield/Item.h"

#include "flow/GameTags.h"
#include "platform/ContentReader.h"
#include "platform/Engine.h"
#include "platform/ObjectPool.h"
#include "platform/Physics2D.h"
#include "platform/Resources.h"
#include "platform/TweenManager.h"
#include "platform/physics/Collider2D.h"
#include "ship/PlaneController.h"

namespace sky {

Item::Item() {
    Expose("DestroyItem", [this] { DestroyItem(); });
}

void Item::Load(ContentReader& reader) {
    reader.Read("id", id);
    if (reader.Has("layerPlayer")) {
        std::vector<std::string> layers;
        reader.Read("layerPlayer", layers);
        // Named layers replace the default mask instead of adding to it: layers 3 and 5 give 8 |
        // 32 = 40.
        layerPlayer = 0;
        for (const auto& name : layers) {
            int n = reader.engine().resources().LayerNumber(name);
            if (n < 0) reader.Fail("layerPlayer", "no layer named '" + name + "'");
            layerPlayer |= 1 << n;
        }
    }
    reader.Read("coin", coin);
    for (const auto& sprite : coin) {
        if (!reader.engine().resources().Exists("sprites/" + sprite + ".svg")) {
            reader.Fail("coin", "no sprite assets/sprites/" + sprite + ".svg");
        }
    }
    reader.Read("magnetRadius", magnetRadius, {.min = 0});
    reader.Read("magnetSpeed", magnetSpeed, {.min = 0});
}

void Item::OnEnable() {
    if (id != Coin && id != BigCoin) return;
    engine().tweens().Spin(transform(), 360.0f, 1.0f);
}

void Item::OnDisable() {
    // Without this the spin would outlive the item's use, and the next enable would start another
    // on top of it.
    engine().tweens().Kill(transform());
}

void Item::FixedUpdate() {
    Vector3 p = transform().position();
    Collider2D* found = engine().physics().OverlapCircle(p.xy(), magnetRadius, layerPlayer);
    if (!found) return;
    PlaneController* ship = found->gameObject().GetComponent<PlaneController>();
    // The magnet belongs to the ship, so the item asks the ship it found whether the power-up is
    // still running.
    if (!ship || !ship->powerUp(PowerUp::Magnet).running()) return;
    Vector3 s = ship->transform().position();
    float distance = Vector3::Distance(p, s);
    // Keeps the division below from dividing by zero when item and ship coincide.
    if (distance <= 0) return;
    // The share of the remaining way to cover in this step: speed 10, distance 2 and a step of
    // 0.02 s give t = 0.1, a move of 0.2 units.
    float t = magnetSpeed / distance * engine().time().fixedDeltaTime;
    transform().SetPosition({math::Lerp(p.x, s.x, t), math::Lerp(p.y, s.y, t), 0});
}

void Item::OnTriggerEnter2D(Collider2D& other) {
    // Already taken this step (the ship can touch with more than one shape).
    if (other.gameObject().tag() != GameTags::Player || !gameObject().activeInHierarchy()) return;
    // The effect goes to the shared ship instance, not to the touching object; with no instance
    // the item is still recycled.
    if (PlaneController* ship = PlaneController::Instance) ApplyEffect(*ship);
    DestroyItem();
}

void Item::ApplyEffect(PlaneController& ship) {
    switch (id) {
        case Coin:
            ship.coin += 10;
            ship.AddMoney(1);
            break;
        case Repair:
            ship.AddHP();
            break;
        case Shield:
            ship.StartPowerUp(PowerUp::Shield);
            break;
        case GunUpgrade:
            ship.AddUpLvItem();
            break;
        case BigCoin:
            ship.coin += 200;
            ship.AddMoney(2);
            break;
        case Aim:
            ship.StartPowerUp(PowerUp::Aim);
            break;
        case Spread:
            ship.StartPowerUp(PowerUp::Spread);
            break;
        case Bomb:
            ship.AddBoom();
            break;
        case Laser:
            ship.StartPowerUp(PowerUp::Laser);
            break;
        case Magnet:
            ship.StartPowerUp(PowerUp::Magnet);
            break;
        // An unknown id has no effect, yet the caller still takes the item away.
        default:
            break;
    }
}

void Item::DestroyItem() {
    engine().pool().Recycle(gameObject());
}

}  // namespace sky
