/*
 * Fires a list of loaded patterns as timed volleys of pooled bullets. Starting launches one
 * coroutine, which picks a pattern, waits as long as the hook asks, spawns the volleys and then
 * rests for the pattern's wait. The shooting flag and the routine handle go together: stopping,
 * disabling and reaching the end of the list clear both.
 */
#include "platform/emitter/ShotController.h"

#include <cmath>

#include "platform/ContentReader.h"
#include "platform/Engine.h"
#include "platform/Resources.h"
#include "platform/emitter/Bullet.h"
#include "platform/emitter/BulletPool.h"

namespace sky {

ShotController::ShotController() {
    Expose("StartShotRoutine", [this] { StartShotRoutine(); });
    Expose("StopShotRoutine", [this] { StopShotRoutine(); });
}

void ShotController::Load(ContentReader& reader) {
    reader.Require("patterns");
    std::vector<std::string> names;
    reader.Read("patterns", names);
    if (names.empty()) reader.Fail("patterns", "needs at least one pattern");
    patterns.clear();
    for (const auto& name : names) {
        if (!reader.engine().resources().Exists("patterns/" + name + ".json")) {
            reader.Fail("patterns", "no pattern named '" + name + "' in assets/patterns");
        }
        patterns.push_back(BulletPattern::Load(reader.engine(), name));
    }
    reader.ReadEnum("order", order, {{"sequence", Order::Sequence}, {"random", Order::Random}});
    reader.Read("loop", loop);
}

void ShotController::OnEnable() {
    // Only the shot count starts over; the spiral's turn carries on from the last activation.
    shots_ = 0;
}

void ShotController::OnDisable() {
    // Deactivation ends the routine by itself; a disabled component must not keep shooting either.
    if (routine_) StopCoroutine(routine_);
    routine_ = {};
    shooting_ = false;
}

void ShotController::StartShotRoutine() {
    if (shooting_ || patterns.empty() || !isActiveAndEnabled()) return;
    // Set before the coroutine starts, so that a start made from the hook is ignored.
    shooting_ = true;
    routine_ = StartCoroutine(ShotRoutine());
}

void ShotController::StopShotRoutine() {
    if (routine_) StopCoroutine(routine_);
    routine_ = {};
    shooting_ = false;
}

Routine ShotController::ShotRoutine() {
    const int total = static_cast<int>(patterns.size());
    for (int n = 0; loop || n < total; ++n) {
        // The reference is held across the waits below, so the pattern list must not change while
        // the routine runs.
        const BulletPattern& p = NextPattern(n);
        ++shots_;
        if (EmitterHooks::BeforeShot hook = engine().emitterHooks().beforeShot) {
            float lead = hook(*this);
            if (lead > 0) co_await WaitSeconds(lead);
        }
        for (int v = 0; v < p.volleys; ++v) {
            // The interval lies between volleys only: three volleys 0.2 apart leave at 0, 0.2 and
            // 0.4.
            if (v > 0) co_await WaitSeconds(p.interval);
            FireVolley(p);
        }
        co_await WaitSeconds(p.wait);
    }
    shooting_ = false;
    routine_ = {};
}

const BulletPattern& ShotController::NextPattern(int n) {
    const int total = static_cast<int>(patterns.size());
    // In sequence, three patterns give shots 0 to 4 the indices 0, 1, 2, 0, 1.
    int i = order == Order::Random ? engine().random().Range(0, total) : n % total;
    return patterns[static_cast<size_t>(i)];
}

BulletPool& ShotController::Pool() {
    // The kept pointer is used only while the pool's object still resolves through its handle;
    // otherwise the pool is fetched again.
    if (!pool_ || !poolObject_.Get(engine())) {
        pool_ = &BulletPool::Of(engine());
        poolObject_ = pool_->gameObject().handle();
    }
    return *pool_;
}

void ShotController::FireVolley(const BulletPattern& p) {
    BulletPool& pool = Pool();
    const Transform& t = transform();
    Vector3 muzzle = t.TransformPoint({p.offset.x, p.offset.y, 0});
    float heading = t.rotation();
    float aim = heading + p.angle;
    if (p.type == BulletPattern::Type::Aimed) {
        if (GameObject* target = pool.FindTarget(p.aimTag)) {
            Vector3 d = target->transform().position() - muzzle;
            // Heading 0 is +y and grows counter-clockwise, so a target at +x gives -90. A target
            // exactly on the muzzle has no direction and leaves the aim as it was.
            if (d.x != 0 || d.y != 0) aim = std::atan2(-d.x, d.y) * kRad2Deg;
        }
    }
    for (int i = 0; i < p.count; ++i) {
        Bullet& b = pool.Spawn(*p.bullet, muzzle, p.Heading(i, heading, aim, spiralTurn_), p.speed);
        b.shooter = gameObject().handle();
    }
    // Turned after the volley, so its bullets share one spiral angle.
    if (p.type == BulletPattern::Type::Spiral) spiralTurn_ = math::WrapAngle(spiralTurn_ + p.spin);
}

}  // namespace sky
