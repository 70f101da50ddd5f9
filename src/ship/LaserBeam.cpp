/*
 * Runs a laser as a timed firing cycle plus a beam step each frame. Update tries to start a cycle,
 * then either retracts the line while the beam is off or casts a ray while it is on; the ray's
 * result decides between stopping at a hit and growing towards full length. Delayed calls by name
 * move the cycle on, so the names exposed in the constructor must match those given to Invoke.
 * Growing and retracting share one clock, currentLerpTime, which restarts once the retracting line
 * is short enough to hide.
 */
#include "ship/LaserBeam.h"

#include <algorithm>

#include "enemies/EnemyController.h"
#include "flow/GameTags.h"
#include "flow/UIManager.h"
#include "platform/ContentReader.h"
#include "platform/Engine.h"
#include "platform/ObjectBuilder.h"
#include "platform/Resources.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/Animator.h"
#include "platform/render/LineRenderer.h"
#include "ship/PlaneController.h"

namespace sky {

LaserBeam::LaserBeam() {
    Expose("FireLaser", [this] { FireLaser(); });
    Expose("actvieLaser", [this] { actvieLaser(); });
    Expose("deactiveLaser", [this] { deactiveLaser(); });
    Expose("enableFiring", [this] { enableFiring(); });
    Expose("turnOfLaser", [this] { turnOfLaser(); });
    Expose("Reset", [this] { Reset(); });
}

void LaserBeam::Load(ContentReader& r) {
    r.ReadRef("rayBeginPos", rayBeginPos);
    if (r.Has("enemyHitLayer")) {
        std::vector<std::string> layers;
        r.Read("enemyHitLayer", layers);
        // A list in the content replaces the default of all layers: numbers 8 and 10 give 256 +
        // 1024 = 1280, and an empty list gives a mask that selects nothing.
        enemyHitLayer = 0;
        for (const auto& name : layers) {
            int n = r.engine().resources().LayerNumber(name);
            if (n < 0) r.Fail("enemyHitLayer", "no layer named '" + name + "'");
            enemyHitLayer |= 1 << n;
        }
    }
    r.Read("maxLaserSize", maxLaserSize, {.min = 0.1});
    r.Read("laserGlowMultiplier", laserGlowMultiplier, {.min = 0});
    r.ReadTemplate("laserHitEmitter", laserHitEmitter);
    r.ReadTemplate("laserMeltEmitter", laserMeltEmitter);
    r.Read("rayDuration", rayDuration, {.min = 0});
    r.ReadRef("laserGlow", laserGlow);
    // The growth, glow and retraction steps divide by this, so zero is kept out.
    r.Read("lerpTime", lerpTime, {.min = 0.01});
    r.Read("power", power, {.min = 0});
    r.ReadRef("Eff", Eff);
    r.Read("restSeconds", restSeconds, {.min = 0});
    r.Read("growthRate", growthRate, {.min = 0.01});
    r.Read("glowPerUnit", glowPerUnit, {.min = 0});
}

// FireLaser and turnOfLaser call this as well as Start, so they also work when they run first.
// Components already found are not looked up again.
void LaserBeam::Bind() {
    if (!lineRenderer) lineRenderer = GetComponent<LineRenderer>();
    if (!theAnimator) theAnimator = GetComponent<Animator>();
}

void LaserBeam::Start() {
    if (laserGlow) laserGlow->SetActive(false);
    Bind();
    if (lineRenderer) {
        lineRenderer->SetEnabled(false);
        lineRenderer->sortingOrder = kSortingOrder;
    }
}

bool LaserBeam::OnEnemy() const {
    return gameObject().parent() && gameObject().parent()->tag() == GameTags::Enemy;
}

Vector3 LaserBeam::Muzzle() const {
    return (rayBeginPos ? rayBeginPos->transform() : transform()).position();
}

// --- firing cycle -----------------------------------------------------------------------------------

void LaserBeam::FireLaser() {
    // Update calls this every frame, so canFire is what spaces the cycles.
    if (!canFire) return;
    Bind();
    canFire = false;
    // Timed from the start of the cycle, charge-up included: with rayDuration 1 and restSeconds 2,
    // firing is allowed again after 3 seconds.
    Invoke("enableFiring", rayDuration + restSeconds);
    if (theAnimator) {
        theAnimator->SetBool("startLaser", true);
    } else {
        actvieLaser();  // no charge-up to wait for
    }
}

void LaserBeam::actvieLaser() {
    if (Eff) Eff->SetActive(true);
    laserOn = true;
    // The beam's own time starts here and not in FireLaser, so a charge-up does not shorten it.
    Invoke("deactiveLaser", rayDuration);
}

void LaserBeam::deactiveLaser() {
    // Under any other parent laserOn and the animator's flag stay set, and just Eff is hidden.
    if (OnEnemy()) {
        if (theAnimator) theAnimator->SetBool("startLaser", false);
        laserOn = false;
    }
    if (Eff) Eff->SetActive(false);
}

void LaserBeam::enableFiring() {
    canFire = true;
}

// --- beam step --------------------------------------------------------------------------------------

void LaserBeam::Update() {
    FireLaser();
    if (!laserOn) {
        RemoveEffect(hitParticle);
        RemoveEffect(meltParticle);
        // Retraction advances one step per call, so it has to be called on each frame that the
        // beam is off.
        turnOfLaser();
        if (laserGlow) laserGlow->SetActive(false);
        return;
    }
    const Vector3 muzzle = Muzzle();
    const Vector2 direction = Aim();
    if (lineRenderer) lineRenderer->SetEnabled(true);
    // A laser under anything but the ship or an enemy has no direction, so its ray finds nothing.
    RaycastHit2D hit;
    if (direction.x != 0 || direction.y != 0) {
        hit = engine().physics().Raycast(muzzle.xy(), direction, maxLaserSize, enemyHitLayer);
    }
    // Made on the first lit frame and reused until the beam goes off.
    if (!meltParticle && laserMeltEmitter) meltParticle = &MakeEffect(*laserMeltEmitter, muzzle);
    if (hit) {
        OnBeamHit(hit, muzzle);
    } else {
        Grow(muzzle);
    }
}

// Sets endPos as well as returning the ray's direction, so it must run before Grow. The x comes
// from the muzzle, the y from this object: at y = 2 with maxLaserSize 10, an enemy's beam ends at
// -8 and the ship's at 12. Under another parent endPos keeps its last value.
Vector2 LaserBeam::Aim() {
    GameObject* parent = gameObject().parent();
    const Tag tag = parent ? parent->tag() : Tag();
    const Vector3 here = transform().position();
    if (tag == GameTags::Enemy) {
        endPos = {Muzzle().x, here.y - maxLaserSize};
        return {0, -1};
    }
    if (tag == GameTags::Player) {
        endPos = {Muzzle().x, here.y + maxLaserSize};
        return {0, 1};
    }
    return {0, 0};
}

void LaserBeam::OnBeamHit(const RaycastHit2D& hit, Vector3 muzzle) {
    GameObject& victim = hit.collider->gameObject();
    // The screen walls freeze the beam as it was last drawn.
    if (victim.tag() == GameTags::Edge) return;
    if (lineRenderer) {
        lineRenderer->SetPosition(0, muzzle);
        lineRenderer->SetPosition(1, {hit.point.x, hit.point.y, 0});
    }
    // With glowPerUnit at 4, a beam 2.5 units long gets a glow y scale of 10.
    laserColGlow(hit, glowPerUnit * Vector2::Distance(muzzle.xy(), hit.point));
    // One impact effect follows the hit point from frame to frame; Grow removes it when the ray
    // finds nothing.
    if (!hitParticle && laserHitEmitter) hitParticle = &MakeEffect(*laserHitEmitter, hit.point);
    if (hitParticle) hitParticle->transform().SetPosition(hit.point);
    if (victim.tag() == GameTags::Player) {
        PlaneController* ship = victim.GetComponentInParent<PlaneController>();
        if (!ship) ship = PlaneController::Instance;
        if (ship) ship->OnHit(power);
        if (UIManager::Instance) UIManager::Instance->SetHealthBarPlayPanel();
    } else if (victim.tag() == GameTags::Enemy) {
        if (auto* enemy = victim.GetComponent<EnemyController>()) enemy->HitEnemy(power);
    }
}

void LaserBeam::Advance() {
    // The cap keeps currentLerpTime / lerpTime from passing 1, so no blend overshoots its end. A
    // hit does not advance the clock, so growth resumes afterwards from the share it had reached.
    currentLerpTime = std::min(currentLerpTime + engine().time().deltaTime, lerpTime);
}

void LaserBeam::Grow(Vector3 muzzle) {
    RemoveEffect(hitParticle);
    Advance();
    // With growthRate 3 and lerpTime 1, 0.2 s on the clock gives 0.6 of the length, and the full
    // length comes after a third of a second. This affects the drawing alone: the ray is cast at
    // maxLaserSize from the first frame.
    const float f = std::min(growthRate * currentLerpTime / lerpTime, 1.0f);
    const Vector2 tip = muzzle.xy() + (endPos - muzzle.xy()) * f;
    if (lineRenderer) {
        lineRenderer->SetPosition(0, muzzle);
        lineRenderer->SetPosition(1, {tip.x, tip.y, 0});
    }
    laserNotColGlow();
}

void LaserBeam::laserNotColGlow() {
    // The beam step has already moved the clock on for this frame: a second step would make the beam
    // grow twice as fast as lerpTime / 3.
    if (laserGlow && !laserGlow->activeInHierarchy()) laserGlow->SetActive(true);
    if (!laserGlow) return;
    Vector3& scale = laserGlow->transform().localScale;
    const float full = endPos.y + maxLaserSize * laserGlowMultiplier;
    // The blend starts from the scale the last frame left, so the glow closes in faster than a
    // straight ramp and lands on the full value when the clock runs out.
    scale = {scale.x, math::Lerp(scale.y, full, currentLerpTime / lerpTime), 0};
}

RaycastHit2D LaserBeam::laserColGlow(RaycastHit2D hit, float distance) {
    if (laserGlow && !laserGlow->activeInHierarchy()) laserGlow->SetActive(true);
    if (laserGlow) {
        Vector3& scale = laserGlow->transform().localScale;
        scale = {scale.x, distance, 0};
    }
    return hit;
}

// Draws the far end towards the near one by a share of the length still left: at a clock ratio of
// 0.25 a line of 4 units becomes 3. After a beam that ran its clock to the end the ratio is 1, so
// the line collapses in one call and the next call hides it.
void LaserBeam::turnOfLaser() {
    Bind();
    if (!lineRenderer) return;
    const Vector2 p0 = lineRenderer->GetPosition(0).xy(), p1 = lineRenderer->GetPosition(1).xy();
    length = Vector2::Distance(p0, p1);
    Advance();
    if (length <= kHideLength) {
        lineRenderer->SetEnabled(false);
        // Restarting the clock here lets the next beam grow from nothing.
        currentLerpTime = 0;
        return;
    }
    const Vector2 tip = p1 + (p0 - p1) * (currentLerpTime / lerpTime);
    lineRenderer->SetPosition(1, {tip.x, tip.y, 0});
}

// Takes one retraction step and clears the effects at once. It leaves laserOn as it is, so
// switching the beam off is up to the caller.
void LaserBeam::Reset() {
    RemoveEffect(hitParticle);
    RemoveEffect(meltParticle);
    turnOfLaser();
    if (laserGlow) laserGlow->SetActive(false);
}

// --- effects ----------------------------------------------------------------------------------------

GameObject& LaserBeam::MakeEffect(const Template& prefab, Vector3 at) {
    return ObjectBuilder::Instantiate(engine(), {.prefab = &prefab, .parent = &gameObject(), .position = at});
}

// The pointer is taken by reference and cleared with the object, since a null pointer is what
// makes the beam step create a new effect.
void LaserBeam::RemoveEffect(GameObject*& effect) {
    if (!effect) return;
    engine().Destroy(*effect);
    effect = nullptr;
}

}  // namespace sky
