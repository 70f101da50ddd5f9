/*
 * Moves the bullets in play and tests their contacts in one fixed step, and reuses released ones
 * instead of building new objects. A pooled bullet is either in live_, with slot_ as its index
 * there, or in its template's free list with slot_ at -1; Spawn and Release carry it between the
 * two, and Forget drops one that is being destroyed. Its collider is switched off, so contacts
 * come from a circle query and the trigger handlers are called from here. Those handlers may
 * release bullets, which is why the loops recheck their state after calling out.
 */
#include "platform/emitter/BulletPool.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/ObjectBuilder.h"
#include "platform/Physics2D.h"
#include "platform/Scene.h"
#include "platform/emitter/Bullet.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Rigidbody2D.h"

namespace sky {
namespace {

// Trigger notifications to every live component of an object, as the physics world gives them.
void Notify(GameObject& o, Collider2D& other, bool enter) {
    const auto& list = o.components();
    // Size and active state are read on every pass, so a handler that switches the object off ends
    // the round.
    for (size_t i = 0; i < list.size() && o.activeInHierarchy(); ++i) {
        Component& c = *list[i];
        if (!c.isActiveAndEnabled()) continue;
        if (enter) {
            c.OnTriggerEnter2D(other);
        } else {
            c.OnTriggerExit2D(other);
        }
    }
}

// Both sides of one touch: the touched shape's object (and its body's object), then the bullet.
void Deliver(Bullet& b, Collider2D& hit, bool enter) {
    GameObject& target = hit.gameObject();
    Collider2D& mine = *b.shape();
    Notify(target, mine, enter);
    // A shape may belong to a body on another object, which is told too; when both are one object,
    // it must not hear of the touch twice.
    if (Rigidbody2D* body = hit.attachedRigidbody(); body && &body->gameObject() != &target) {
        Notify(body->gameObject(), mine, enter);
    }
    // The target's handlers ran first and may have released the bullet, which then hears nothing.
    if (b.live()) Notify(b.gameObject(), hit, enter);
}

}  // namespace

BulletPool& BulletPool::Of(Engine& engine) {
    for (const auto& root : engine.scene().roots()) {
        // A pool already due for destruction would take its new bullets down with it.
        if (root->destroyRequested()) continue;
        if (auto* pool = root->GetComponent<BulletPool>()) return *pool;
    }
    return engine.CreateObject("BulletPool").AddComponent<BulletPool>();
}

void BulletPool::Awake() {
    // Bullets move in local coordinates: the pool stays a root at the origin, unturned and unscaled.
    if (gameObject().parent()) gameObject().SetParent(nullptr, false);
    // With the pool at the origin, a child's local position and rotation equal the world values
    // that Spawn is given.
    transform().localPosition = {};
    transform().localRotation = 0;
    transform().localScale = {1, 1, 1};
}

Bullet& BulletPool::Spawn(const Template& prefab, Vector3 position, float headingDeg, float speed) {
    Bullet* b = nullptr;
    auto& ids = free_[&prefab];
    if (!ids.empty()) {
        b = ids.back();
        ids.pop_back();
        Transform& t = b->transform();
        t.localPosition = position;
        t.localRotation = headingDeg;
        // Slot and speed are set before activation, so whatever that triggers already finds the
        // bullet live.
        b->slot_ = static_cast<int>(live_.size());
        live_.push_back(b);
        b->speed = speed;
        b->gameObject().SetActive(true);
        return *b;
    }
    GameObject& o = ObjectBuilder::Instantiate(
        engine(), {.prefab = &prefab, .parent = &gameObject(), .position = position, .rotation = headingDeg});
    b = &Adopt(o, prefab);
    b->speed = speed;
    b->slot_ = static_cast<int>(live_.size());
    live_.push_back(b);
    return *b;
}

void BulletPool::Prepare(const Template& prefab) {
    auto object = ObjectBuilder::Detached(engine(), prefab);
    // Switched off while still detached, so it joins the scene inactive and waits in the free list
    // with no slot.
    object->SetActive(false);
    GameObject& o = engine().Attach(std::move(object), &gameObject());
    free_[&prefab].push_back(&Adopt(o, prefab));
}

// Makes a new instance one of the pool's bullets.
Bullet& BulletPool::Adopt(GameObject& o, const Template& prefab) {
    Bullet* b = o.GetComponent<Bullet>();
    if (!b) b = &o.AddComponent<Bullet>();
    TakeShapeOff(*b);
    b->pool_ = this;
    b->prefab_ = &prefab;
    // Counts free and live bullets together; releasing one leaves it unchanged, and Forget lowers
    // it.
    ++counts_[&prefab];
    return *b;
}

// Takes the bullet's shape out of the physics world and keeps its size for the pool's own tests.
void BulletPool::TakeShapeOff(Bullet& b) {
    GameObject& o = b.gameObject();
    Vector3 s = o.transform().lossyScale();
    const float scale = std::max(std::abs(s.x), std::abs(s.y));
    if (auto* circle = o.GetComponent<CircleCollider2D>()) {
        b.shape_ = circle;
        b.radius_ = circle->radius * scale;
    } else if (auto* box = o.GetComponent<BoxCollider2D>()) {
        b.shape_ = box;
        // Half the longer side: a box of 0.2 by 0.6 at scale 1 gives 0.3. The circle reaches the
        // ends of the box but not quite its corners.
        b.radius_ = std::max(box->size.x * std::abs(s.x), box->size.y * std::abs(s.y)) / 2;
    }
    // A template with neither shape leaves shape_ null, and FixedUpdate then skips its contact
    // test.
    if (b.shape_) b.shape_->SetEnabled(false);
    if (auto* body = o.GetComponent<Rigidbody2D>()) body->SetEnabled(false);
}

void BulletPool::Release(GameObject& bullet, bool destroy) {
    Bullet* b = bullet.GetComponent<Bullet>();
    if (!b || !b->pool_) {
        bullet.engine().Destroy(bullet);
        return;
    }
    if (destroy) {
        // The lists are not touched here: Bullet::OnDestroy calls Forget, which clears them.
        bullet.engine().Destroy(bullet);
        return;
    }
    // A second release of the same bullet stops here; otherwise it would enter the free list twice
    // and be handed out for two shots.
    if (!b->live()) return;
    BulletPool& pool = *b->pool_;
    pool.TakeOut(*b);
    bullet.SetActive(false);
    // Sets the next flight apart from this one: live() alone could not tell a bullet released and
    // fired again within one handler.
    bullet.BumpGeneration();
    // Comes last, so a Spawn made during deactivation cannot pick this bullet up half released.
    pool.free_[b->prefab_].push_back(b);
}

void BulletPool::ReleaseAll() {
    while (!live_.empty()) Release(live_.back()->gameObject());
}

void BulletPool::TakeOut(Bullet& b) {
    if (b.slot_ < 0) return;
    auto i = static_cast<size_t>(b.slot_);
    // The last bullet fills the gap, so removal costs the same at any length: taking slot 1 out of
    // A, B, C, D leaves A, D, C.
    live_[i] = live_.back();
    live_[i]->slot_ = static_cast<int>(i);
    live_.pop_back();
    // Must follow the move: when the bullet is itself the last, the lines above have just written
    // its old slot back.
    b.slot_ = -1;
    b.touchCount_ = 0;
}

void BulletPool::Forget(Bullet& b) {
    // Does nothing for a bullet that is waiting in the free list; the erase below covers that
    // case.
    TakeOut(b);
    auto it = free_.find(b.prefab_);
    if (it != free_.end()) std::erase(it->second, &b);
    --counts_[b.prefab_];
    b.pool_ = nullptr;
}

int BulletPool::freeCount(const Template& prefab) const {
    auto it = free_.find(&prefab);
    return it == free_.end() ? 0 : static_cast<int>(it->second.size());
}

int BulletPool::count(const Template& prefab) const {
    auto it = counts_.find(&prefab);
    return it == counts_.end() ? 0 : it->second;
}

GameObject* BulletPool::FindTarget(Tag tag) {
    std::uint64_t frame = engine().time().frameCount;
    // One search per tag serves the whole frame, including a search that found nothing. A cached
    // target that has since gone or been switched off is searched for again.
    if (target_.frame == frame && target_.tag == tag) {
        if (!target_.target) return nullptr;  // none this frame
        GameObject* o = target_.target.Get(engine());
        if (o && o->activeInHierarchy()) return o;
    }
    GameObject* found = engine().FindWithTag(tag);
    target_.tag = tag;
    target_.frame = frame;
    target_.target = found ? found->handle() : ObjectHandle{};
    return found;
}

void BulletPool::FixedUpdate() {
    const float dt = engine().time().fixedDeltaTime;
    // Backwards, so a bullet released during its own step does not make another one skip; bullets
    // spawned meanwhile join at the end and wait for the next step.
    const EmitterHooks::Move move = engine().emitterHooks().move;
    for (size_t i = live_.size(); i-- > 0;) {
        // A move hook may release several bullets at once, leaving the index past the end.
        if (i >= live_.size()) continue;
        Bullet& b = *live_[i];
        // A hook that returns true has dealt with the movement, so the straight flight is skipped.
        if (move && move(b, dt)) continue;
        Vector2 d = b.Direction() * (b.speed * dt);
        Vector3& p = b.transform().localPosition;
        p.x += d.x;
        p.y += d.y;
    }
    // A separate pass, so contact handlers see the bullets at their new places.
    for (size_t i = live_.size(); i-- > 0;) {
        if (i < live_.size() && live_[i]->shape_) TestContacts(*live_[i]);
    }
}

void BulletPool::TestContacts(Bullet& b) {
    const Vector3 p = b.transform().localPosition;
    // One list reused by every bullet: contact tests allocate nothing once it has grown.
    std::vector<Collider2D*>& hits = hits_;
    engine().physics().OverlapCircleAll(p.xy(), b.radius_, hits);
    if (hits.empty() && b.touchCount_ == 0) return;  // most bullets, most steps
    // Taken before any handler runs, so that still() checks for this flight and not a later one of
    // the same object.
    const ObjectHandle self = b.gameObject().handle();
    auto still = [&] { return self.Get(engine()) && b.live(); };
    // Touches that ended.
    for (int t = b.touchCount_; t-- > 0;) {
        const Bullet::Touch touch = b.touches_[static_cast<size_t>(t)];
        if (std::find(hits.begin(), hits.end(), touch.collider) != hits.end()) continue;
        // The touch is removed before it is reported, and the last entry fills its place; going
        // backwards, that entry has already been examined.
        b.touches_[static_cast<size_t>(t)] = b.touches_[static_cast<size_t>(--b.touchCount_)];
        GameObject* o = touch.object.Get(engine());
        // The order of the tests matters: collider is a raw pointer, to be followed only once the
        // handle shows that its object still exists.
        if (o && o->activeInHierarchy() && touch.collider->isActiveAndEnabled())
            Deliver(b, *touch.collider, false);
        if (!still()) return;
    }
    // Touches that began.
    for (Collider2D* hit : hits) {
        auto begin = b.touches_.begin(), end = begin + b.touchCount_;
        if (std::find_if(begin, end, [hit](const Bullet::Touch& t) { return t.collider == hit; }) != end)
            continue;
        if (!hit->isActiveAndEnabled()) continue;  // switched off by an earlier touch of this step
        if (b.touchCount_ < Bullet::kMaxTouches) {
            b.touches_[static_cast<size_t>(b.touchCount_++)] = {hit, hit->gameObject().handle()};
        }
        Deliver(b, *hit, true);
        if (!still()) return;
    }
}

void BulletPool::OnDestroy() {
    // Bullets that outlive the pool must not call Forget on it from their own OnDestroy; with a
    // null pool_, Release simply destroys them.
    for (Bullet* b : live_) b->pool_ = nullptr;
    for (auto& [prefab, list] : free_) {
        for (Bullet* b : list) b->pool_ = nullptr;
    }
    live_.clear();
    free_.clear();
    counts_.clear();
}

}  // namespace sky
