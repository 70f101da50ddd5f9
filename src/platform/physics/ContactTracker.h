#pragma once
// Which trigger shape pairs touch, and the enter/exit notifications that follow from it.
//
// Box2D's callbacks (inside its step, or inside a fixture's destruction) only mark a pair's state; the
// notifications go out from Deliver(), after the step, where handlers may change the world. A pair is
// keyed by the two colliders, not by their fixtures, so rebuilding a fixture in place reports nothing;
// a fixture removed because its shape went away ("real" removal) ends the overlap even if a new one
// begins before the next delivery.

#include <box2d/b2_world_callbacks.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace sky {

class Collider2D;

class ContactTracker : public b2ContactListener {
  public:
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;

    /// Gives the collider its contact id (once) and makes it reachable from its pairs.
    void Register(Collider2D& c);  // also ahead of activation, by pools (see Physics2D::Reserve)
    /// The collider is being destroyed: its pairs can no longer name it.
    void Forget(Collider2D& c);
    /// Contact ids handed out so far (reused once free): at least as many as colliders exist at once.
    std::size_t ids() const { return colliders_.size(); }
    /// While set, fixture removals end their overlaps for good (see above).
    void SetRealRemoval(bool real) { realRemoval_ = real; }

    /// Sends the enters and exits of every pair that changed since the last delivery.
    void Deliver();

  private:
    struct Pair {
        bool touching = false;  // Box2D reports the fixtures overlapping
        bool reported = false;  // an enter went out and its exit has not
        bool broken = false;    // a real removal happened since the last delivery
        bool dirty = false;
    };
    static std::uint64_t Key(std::uint32_t a, std::uint32_t b);
    using Pairs = std::unordered_map<std::uint64_t, Pair>;
    Pairs::iterator Insert(std::uint64_t key);
    Pair& Touch(b2Contact* contact);
    Collider2D* Find(std::uint32_t id) const;
    std::uint32_t NewId();
    void Process(std::uint64_t key);
    bool SendEnter(Collider2D& a, Collider2D& b);
    void SendExit(Collider2D* a, Collider2D* b);

    Pairs pairs_;
    std::vector<Pairs::node_type> spare_;
    std::vector<std::uint64_t> dirty_;
    static constexpr std::uint64_t kNoPair = 0;    // ids start at 1
    std::vector<Collider2D*> colliders_{nullptr};  // by contact id; null once destroyed
    std::vector<std::uint32_t> forgotten_;         // ids of colliders destroyed since the last delivery
    std::vector<std::uint32_t> reusable_;          // ids no pair names any more
    bool realRemoval_ = false;
};

}  // namespace sky
