#include "platform/physics/ContactTracker.h"

#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>

#include "platform/GameObject.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"

namespace sky {
namespace {

bool Gone(const GameObject& o) {
    for (const GameObject* p = &o; p; p = p->parent()) {
        if (p->destroyRequested()) return true;
    }
    return false;
}

/// Enabled on an active object that is not being destroyed.
bool Live(const Collider2D& c) {
    return c.isActiveAndEnabled() && c.gameObject().activeInHierarchy() && !Gone(c.gameObject());
}

Collider2D& ColliderOf(b2Fixture* f) {
    return *reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
}

// Calls `send` on every enabled component of the shape's object, and of its body's object when that is
// another one, for as long as `stillValid` holds.
template <class Send, class Valid>
void Dispatch(Collider2D& receiver, Send send, Valid stillValid) {
    GameObject* objects[2] = {&receiver.gameObject(), nullptr};
    if (Rigidbody2D* rb = receiver.attachedRigidbody(); rb && &rb->gameObject() != objects[0]) {
        objects[1] = &rb->gameObject();
    }
    for (GameObject* o : objects) {
        if (!o) continue;
        for (size_t i = 0; i < o->components().size(); ++i) {
            Component& c = *o->components()[i];
            if (!c.isActiveAndEnabled() || !stillValid()) continue;
            send(c);
        }
    }
}

}  // namespace

std::uint64_t ContactTracker::Key(std::uint32_t a, std::uint32_t b) {
    if (a > b) std::swap(a, b);
    return (static_cast<std::uint64_t>(a) << 32) | b;
}

ContactTracker::Pair& ContactTracker::Touch(b2Contact* contact) {
    std::uint64_t key =
        Key(ColliderOf(contact->GetFixtureA()).contactId_, ColliderOf(contact->GetFixtureB()).contactId_);
    auto it = pairs_.find(key);
    if (it == pairs_.end()) it = Insert(key);
    Pair& p = it->second;
    if (!p.dirty) {
        p.dirty = true;
        dirty_.push_back(key);
    }
    return p;
}

// Pairs come and go all through play: their map nodes are kept and reused, so contacts allocate only
// while the busiest moment so far is outgrown.
ContactTracker::Pairs::iterator ContactTracker::Insert(std::uint64_t key) {
    if (spare_.empty()) return pairs_.try_emplace(key).first;
    auto node = std::move(spare_.back());
    spare_.pop_back();
    node.key() = key;
    node.mapped() = Pair{};
    return pairs_.insert(std::move(node)).position;
}

void ContactTracker::BeginContact(b2Contact* contact) {
    Touch(contact).touching = true;
}

void ContactTracker::EndContact(b2Contact* contact) {
    Pair& p = Touch(contact);
    p.touching = false;
    if (realRemoval_) p.broken = true;
}

// Ids index the table. Each new collider brings one spare pair node: pools register their colliders
// when they are made, ahead of play, so contacts in play rarely outgrow what is kept.
void ContactTracker::Register(Collider2D& c) {
    if (c.contactId_ == 0) {
        c.contactId_ = NewId();
        spare_.push_back(pairs_.extract(pairs_.try_emplace(kNoPair).first));
        if (pairs_.bucket_count() < colliders_.size()) pairs_.reserve(2 * colliders_.size());
    }
    colliders_[c.contactId_] = &c;
}

std::uint32_t ContactTracker::NewId() {
    if (!reusable_.empty()) {
        const std::uint32_t id = reusable_.back();
        reusable_.pop_back();
        return id;
    }
    colliders_.push_back(nullptr);
    return static_cast<std::uint32_t>(colliders_.size() - 1);
}

// A destroyed collider's id is free for reuse only after the next delivery: its fixtures' ends are
// delivered there, and with them the last pairs that name it.
void ContactTracker::Forget(Collider2D& c) {
    if (c.contactId_ == 0) return;
    colliders_[c.contactId_] = nullptr;
    forgotten_.push_back(c.contactId_);
    if (!spare_.empty()) spare_.pop_back();  // the spare pairs follow the number of colliders
}

Collider2D* ContactTracker::Find(std::uint32_t id) const {
    return id < colliders_.size() ? colliders_[id] : nullptr;
}

void ContactTracker::Deliver() {
    // Handlers may change the world and so mark further pairs; those are handled in this same pass.
    for (size_t i = 0; i < dirty_.size(); ++i) Process(dirty_[i]);
    dirty_.clear();
    reusable_.insert(reusable_.end(), forgotten_.begin(), forgotten_.end());
    forgotten_.clear();
}

void ContactTracker::Process(std::uint64_t key) {
    auto it = pairs_.find(key);
    if (it == pairs_.end()) return;
    Pair& p = it->second;  // stays valid while handlers add pairs: only this function erases
    p.dirty = false;
    Collider2D* a = Find(static_cast<std::uint32_t>(key >> 32));
    Collider2D* b = Find(static_cast<std::uint32_t>(key));
    bool broken = p.broken;
    p.broken = false;
    if (p.reported && (broken || !p.touching)) {
        p.reported = false;
        SendExit(a, b);
    }
    if (p.touching && !p.reported && a && b) p.reported = SendEnter(*a, *b);
    if (!p.touching && !p.reported)
        spare_.push_back(pairs_.extract(key));  // by key: a handler may have rehashed
}

bool ContactTracker::SendEnter(Collider2D& a, Collider2D& b) {
    bool sent = false;
    auto both = [&] { return Live(a) && Live(b); };
    if (both()) {
        sent = true;
        Dispatch(
            a, [&](Component& c) { c.OnTriggerEnter2D(b); }, both);
    }
    if (both()) {
        sent = true;
        Dispatch(
            b, [&](Component& c) { c.OnTriggerEnter2D(a); }, both);
    }
    return sent;
}

void ContactTracker::SendExit(Collider2D* a, Collider2D* b) {
    // A destroyed collider cannot be named as the other side any more: its partner gets no exit.
    if (!a || !b) return;
    if (Live(*a))
        Dispatch(
            *a, [&](Component& c) { c.OnTriggerExit2D(*b); }, [&] { return Live(*a); });
    if (Live(*b))
        Dispatch(
            *b, [&](Component& c) { c.OnTriggerExit2D(*a); }, [&] { return Live(*b); });
}

}  // namespace sky
