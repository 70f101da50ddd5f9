#include "app/PilotPlan.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "enemies/EnemyController.h"
#include "flow/GameTags.h"
#include "platform/GameObject.h"
#include "platform/emitter/Bullet.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/render/Animator.h"
#include "playfield/Electric.h"
#include "ship/LaserBeam.h"

namespace sky {
namespace {
constexpr int kColumns = 15;
constexpr float kRows[] = {0.3f, 0.0f, 1.0f, 1.8f};  // heights above the lowest reachable place
constexpr float kChaseWeight = 0.35f;                // cost per world unit away from the enemy above
constexpr float kTravelWeight = 0.05f;               // cost per world unit of travel
constexpr float kKeepBonus = 0.1f;                   // staying with last frame's choice avoids dithering
constexpr float kBeamHalfWidth = 0.45f;
constexpr float kArcReach = 3.0f;      // world units below an arc kept clear
constexpr float kPickupReach = 2.5f;   // world units above the ship worth waiting under for a pickup
constexpr float kPickupWeight = 0.8f;  // cost saved by a pickup right there

// How close a mover comes to `p` within the look-ahead, scored: close and soon is worst.
float PathDanger(const PilotView::Mover& m, Vector2 p, float radius, float weight) {
    const Vector2 d = m.position - p;
    const float vv = Vector2::Dot(m.velocity, m.velocity);
    float t = vv > 1e-6f ? -Vector2::Dot(d, m.velocity) / vv : 0;
    t = math::Clamp(t, 0, PilotPlan::kLookAhead);
    const float miss = (d + m.velocity * t).Length();
    if (miss >= radius) return 0;
    return (1 - miss / radius) * weight / (t + 0.25f);
}

float BoxDanger(const PilotView::Box& b, Vector2 p) {
    const float dx = std::abs(p.x - b.center.x) - b.halfSize.x,
                dy = std::abs(p.y - b.center.y) - b.halfSize.y;
    const float gap = std::max(dx, dy);
    return gap < 0.6f ? 20 * (0.6f - gap) : 0;
}
}  // namespace

float PilotPlan::Danger(const PilotView& view, Vector2 p) {
    float danger = 0;
    for (const auto& s : view.shots) danger += PathDanger(s, p, kShipRadius, 4);
    for (const auto& b : view.hazards) danger += BoxDanger(b, p);
    for (const auto& e : view.enemies) danger += PathDanger(e, p, kRamRadius, 6);
    return danger;
}

Vector2 PilotPlan::Choose(const PilotView& v, Vector2 previous) {
    // The nearest enemy comfortably above the ship is the one to stay under.
    float chaseX = 0, best = std::numeric_limits<float>::max();
    for (const auto& m : v.enemies) {
        const Vector2 e = m.position;
        if (e.y < v.ship.y + 2.0f || std::abs(e.x) > v.width / 2 || e.y > v.height / 2) continue;
        const float d = Vector2::Distance(e, v.ship);
        if (d < best) best = d, chaseX = e.x;
    }
    // A falling pickup low enough to catch draws the ship as much as the enemy above it does.
    for (const Vector2& item : v.pickups) {
        if (item.y < v.ship.y + kPickupReach && item.y > v.ship.y - 0.5f) {
            chaseX = item.x;
            break;
        }
    }
    const float left = std::max(v.reachMin.x, 0.3f - v.width / 2),
                right = std::min(v.reachMax.x, v.width / 2 - 0.3f);
    Vector2 choice = previous;
    float choiceCost = Danger(v, previous) + kChaseWeight * std::abs(previous.x - chaseX) - kKeepBonus;
    for (float row : kRows) {
        for (int i = 0; i < kColumns; ++i) {
            const Vector2 p{left + (right - left) * static_cast<float>(i) / (kColumns - 1),
                            v.reachMin.y + row};
            const Vector2 mid = (p + v.ship) * 0.5f;
            float cost = Danger(v, p) + 0.5f * Danger(v, mid) + kChaseWeight * std::abs(p.x - chaseX) +
                         kTravelWeight * Vector2::Distance(p, v.ship);
            for (const Vector2& item : v.pickups) {
                if (std::abs(item.x - p.x) < 0.5f && item.y > p.y - 0.3f && item.y < p.y + kPickupReach)
                    cost -= kPickupWeight;
            }
            if (cost < choiceCost) choiceCost = cost, choice = p;
        }
    }
    return choice;
}

void PilotView::Clear() {
    enemies.clear();
    shots.clear();
    hazards.clear();
    pickups.clear();
}

void PilotView::Look(const GameObject& ship, const GameObject* enemiesRoot, const GameObject* bullets,
                     float dt) {
    Clear();
    this->ship = ship.transform().position().xy();
    seenNow_.clear();
    if (enemiesRoot && enemiesRoot->activeInHierarchy()) {
        LookAtEnemies(*enemiesRoot, dt);
        LookAtHazards(*enemiesRoot);
    }
    if (bullets) LookAtShots(*bullets);
    std::sort(seenNow_.begin(), seenNow_.end(),
              [](const Sighting& a, const Sighting& b) { return a.first < b.first; });
    seen_.swap(seenNow_);
}

void PilotView::LookAtEnemies(const GameObject& root, float dt) {
    foundEnemies_.clear();
    root.GetComponentsInChildren(foundEnemies_);
    for (const auto* e : foundEnemies_) {
        const Vector2 p = e->transform().position().xy();
        const std::uint64_t id = e->gameObject().id();
        const auto before =
            std::lower_bound(seen_.begin(), seen_.end(), id,
                             [](const Sighting& s, std::uint64_t key) { return s.first < key; });
        const bool known = before != seen_.end() && before->first == id && dt > 0;
        enemies.push_back({p, known ? (p - before->second) / dt : Vector2{}});
        seenNow_.push_back({id, p});
    }
}

void PilotView::LookAtHazards(const GameObject& root) {
    foundArcs_.clear();
    root.GetComponentsInChildren(foundArcs_);
    for (const auto* a : foundArcs_) {
        const auto* box = a->GetComponent<BoxCollider2D>();
        const Vector2 half = box ? Vector2{box->size.x / 2, box->size.y / 2} : Vector2{0.7f, 0.2f};
        // Its carrier comes down: the column below the arc is as bad as the arc.
        const Vector2 at = a->transform().position().xy();
        hazards.push_back({{at.x, at.y - kArcReach / 2}, {half.x, half.y + kArcReach / 2}});
    }
    foundBeams_.clear();
    root.GetComponentsInChildren(foundBeams_);
    for (const auto* b : foundBeams_) {
        const Vector2 top = b->transform().position().xy();
        // A beam hangs straight down from its muzzle while it charges or shines.
        const bool charging = b->theAnimator && b->theAnimator->GetBool("startLaser");
        if (b->laserOn || charging) {
            hazards.push_back({{top.x, top.y - b->maxLaserSize / 2}, {kBeamHalfWidth, b->maxLaserSize / 2}});
        }
    }
}

// Room for every bullet of the pool, in flight or not, so a busier moment than any before takes no more.
void PilotView::LookAtShots(const GameObject& bullets) {
    shots.reserve(bullets.children().size());
    for (const auto& child : bullets.children()) {
        if (!child->activeInHierarchy() || child->tag() != GameTags::EnemyBullet) continue;
        auto* b = child->GetComponent<Bullet>();
        if (!b) continue;
        shots.push_back({child->transform().position().xy(), b->Direction() * b->speed});
    }
}

void PilotView::AddPickups(const std::vector<std::unique_ptr<GameObject>>& objects) {
    pickups.reserve(pickups.size() + objects.size());  // as for the shots
    for (const auto& o : objects) {
        if (o->activeInHierarchy() && o->tag() == GameTags::Item)
            pickups.push_back(o->transform().position().xy());
    }
}

}  // namespace sky
