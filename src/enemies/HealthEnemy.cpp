/*
 * Turns a boss found below the spawner object into a world point and a fill amount, afresh in
 * every Update, so no boss pointer is kept from one frame to the next. PlaceAt then shifts this
 * object's parent, not the object itself, so whatever else hangs under that parent moves along.
 */
#include "enemies/HealthEnemy.h"

#include "enemies/BossController.h"
#include "flow/GameTags.h"
#include "platform/Camera.h"
#include "platform/ContentReader.h"
#include "platform/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace sky {

void HealthEnemy::Load(ContentReader& reader) {
    reader.Require("genEnemy");
    reader.ReadRef("genEnemy", genEnemy);
}

void HealthEnemy::Awake() {
    healthbar = GetComponent<Image>();
}

void HealthEnemy::Update() {
    const BossController* boss = BossUnder(genEnemy);
    const bool shown =
        boss && boss->gameObject().tag() != GameTags::Boss2 && boss->gameObject().tag() != GameTags::Boss8;
    if (!shown) {
        PlaceAt(kParked);
        if (healthbar) healthbar->fillAmount = 1;
        return;
    }
    const Vector3 at = boss->transform().position();
    PlaceAt({at.x, at.y + kAboveBoss, 0});
    // An _Hp of zero or less shows a full bar and never becomes the divisor.
    if (healthbar) healthbar->fillAmount = boss->_Hp > 0 ? boss->hp / boss->_Hp : 1;
}

const BossController* HealthEnemy::BossUnder(const GameObject* spawners) const {
    if (!spawners) return nullptr;
    for (const BossController* boss : engine().FindObjectsOfType<BossController>()) {
        if (boss->gameObject().IsChildOf(*spawners)) return boss;
    }
    return nullptr;
}

void HealthEnemy::PlaceAt(Vector3 world) {
    GameObject* holder = gameObject().parent();
    const Camera* cam = Camera::main(engine());
    auto* rect = holder ? holder->GetComponent<RectTransform>() : nullptr;
    const Canvas* canvas = holder ? holder->GetComponentInParent<Canvas>() : nullptr;
    if (!cam || !rect || !canvas || canvas->scale() <= 0) return;
    // Moves the holder so that the centre of its rectangle lies on the screen point.
    const Vector2 target = cam->WorldToScreenPoint(world).xy();
    // Screen distance becomes local units: at canvas scale 2, a gap of 100 moves the holder by 50.
    // A holder already on target gets a zero offset, so repeated calls don't drift.
    const Vector2 offset = (target - rect->ScreenRect().center()) / canvas->scale();
    holder->transform().localPosition += Vector3{offset.x, offset.y, 0};
}

}  // namespace sky
