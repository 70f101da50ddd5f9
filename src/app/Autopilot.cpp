/*
 * Plays by queueing pointer events and feeding them to Input one per frame. Update finds out which
 * panel shows and lets OnScreen decide only when the queue is empty, so each decision comes after
 * the last gesture is complete. In play, Fly picks a target through PilotPlan and Steer turns it
 * into a finger position; on other screens Tap presses buttons. The demo runs on the same path,
 * with mode and money saved at its start and written back at its end. held_ and at_ mirror the
 * pointer as the pilot left it, which is how a player's touch is told apart.
 */
#include "app/Autopilot.h"

#include <algorithm>

#include "app/PilotPlan.h"
#include "enemies/GenEnemy.h"
#include "flow/GameTags.h"
#include "flow/Manager.h"
#include "flow/PrefKeys.h"
#include "flow/SessionOptions.h"
#include "flow/UIManager.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Scene.h"
#include "platform/emitter/BulletPool.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "ship/PlaneController.h"

namespace sky {
namespace {
bool Shown(const GameObject* o) {
    return o && o->activeInHierarchy();
}
}  // namespace

Autopilot& Autopilot::Install(Engine& engine, const CommandLine& command) {
    SessionOptions& options = SessionOptions::Install(engine);
    options.invulnerable = command.invulnerable;
    // The option counts from 1 and the session from 0: --start-level 5 becomes 4, and anything
    // below 1 becomes 0.
    options.startLevel = std::max(command.startLevel, 1) - 1;
    GameObject& o = engine.CreateObject("Autopilot");
    engine.DontDestroyOnLoad(o);
    Autopilot& pilot = o.AddComponent<Autopilot>();
    // Scripted sessions are tests: an attract demo would take their screens away.
    pilot.settings = {.autoplay = command.autoplay, .idleDemo = !command.headless};
    return pilot;
}

void Autopilot::Update() {
    UIManager* ui = UIManager::Instance;
    if (!ui) return;  // not in the main scene yet
    // Checked before anything is fed, while the pointer still shows what the pilot did last.
    if (demo_ && PlayerTouched()) {
        EndDemo(*ui);
        return;
    }
    const Screen screen = Showing(*ui);
    if (screen != shown_) {
        shown_ = screen;
        shownSince_ = engine().time().unscaledTime;
    }
    if (!Idle()) {
        FeedOne();
        return;
    }
    OnScreen(screen, *ui);
    // A new gesture's first event goes out in the frame that chose it.
    if (!Idle()) FeedOne();
}

// The order is the priority: a pause or result panel wins over a play panel that is still active
// beneath it.
Autopilot::Screen Autopilot::Showing(const UIManager& ui) const {
    if (Shown(ui.pausePanel)) return Screen::Paused;
    if (Shown(ui.gameOverPanel)) return Screen::GameOver;
    if (Shown(ui.winPanel)) return Screen::Won;
    if (Shown(ui.playPanel)) return Screen::Playing;
    if (Shown(ui.mainPanel)) return Screen::Menu;
    return Screen::None;
}

void Autopilot::OnScreen(Screen screen, UIManager& ui) {
    const double now = engine().time().unscaledTime, shownFor = now - shownSince_;
    PlaneController* ship = PlaneController::Instance;
    switch (screen) {
        case Screen::Menu:
            if (settings.autoplay && shownFor >= kMenuPause) Tap("PressedButtonClassic");
            // Idle on the menu itself: a long wait on the loading screen counts for nothing.
            if (settings.idleDemo && !settings.autoplay &&
                std::min(engine().input().secondsSinceLastEvent(), shownFor) >= kIdleSeconds) {
                // The smaller of the two times counts: after 200 s without input but only 5 s of
                // menu, 5 is below 30 and no demo starts.
                StartDemo();
            }
            break;
        case Screen::Playing:
            if (demo_ && engine().time().time - demoStart_ >= kDemoSeconds) {
                EndDemo(ui);
            } else if (ship && ship->gameObject().activeInHierarchy() &&
                       !(Manager::Instance && Manager::Instance->isEndGame)) {
                if (demo_) Shield(*ship);
                if (demo_ || settings.autoplay) Fly(*ship);
            } else if (demo_ || settings.autoplay) {
                // The ship is gone or the run has ended, so the finger is lifted and the next
                // steering starts with a fresh press.
                Release();
            }
            break;
        case Screen::Paused:
            if (settings.autoplay && shownFor >= kMenuPause) Tap("OnResumeGame");
            break;
        case Screen::GameOver:
            if (demo_)
                EndDemo(ui);
            else if (settings.autoplay && shownFor >= kMenuPause)
                Tap("RestartBtnGameOverPanel");
            break;
        case Screen::Won:
            if (demo_) EndDemo(ui);  // a won run is where autoplay stops
            break;
        case Screen::None:
            break;
    }
}

// --- flying -----------------------------------------------------------------------------------------

void Autopilot::Fly(PlaneController& ship) {
    // With the finger up, the old target may be far from the ship; planning restarts from where
    // the ship is.
    if (!held_) target_ = ship.transform().position().xy();
    Engine& e = engine();
    // The spawners' common parent holds every enemy; the bullet pool every bullet.
    const GameObject* enemies = enemies_.GetOrFind(e, [&e] {
        // One tagged spawner is enough to find the parent; a spawner without a parent stands for
        // itself.
        GameObject* spawner = e.FindWithTag(GameTags::GenEnemy);
        return spawner && spawner->parent() ? spawner->parent() : spawner;
    });
    const GameObject* bullets = bullets_.GetOrFind(e, [&e] {
        const BulletPool* pool = e.FindObjectOfType<BulletPool>();
        return pool ? &pool->gameObject() : nullptr;
    });
    view_.Look(ship.gameObject(), enemies, bullets, e.time().deltaTime);
    view_.width = ship.width;
    view_.height = ship.height;
    if (const GameObject* pool = pool_.GetOrFind(e, [&e] { return e.FindWithTag(GameTags::ObjectPool); })) {
        view_.AddPickups(pool->children());
    }
    view_.AddPickups(engine().scene().roots());
    Reach(ship, view_);
    target_ = PilotPlan::Choose(view_, target_);
    // A queued bomb tap takes this frame and, with the finger down, the next two (lift, press,
    // lift), so steering pauses for three frames. If no button can be pressed, Tap returns false
    // and steering goes on.
    if (Shown(ship.boomItem) && Tap("ActiveBoom")) return;
    Steer(ship, target_);
}

void Autopilot::Reach(const PlaneController& ship, PilotView& view) const {
    // The steering modes' own limits (a direct-mode finger must also stay on the screen's touch surface).
    if (Read(engine().prefs(), PrefKeys::Move) == 1) {
        const PlaneController::Reach reach = ship.TouchShipReach();
        view.reachMin = reach.min;
        view.reachMax = reach.max;
    } else {
        const PlaneController::Reach reach = ship.DirectFingerReach();
        // The ship flies this far above the finger, so finger limits become ship limits by adding
        // it: a lowest finger y of -4 with a distance of 1 lets the ship down to -3.
        const Vector2 aboveFinger{0, ship.distanceToHand};
        view.reachMin = reach.min + aboveFinger;
        view.reachMax = reach.max + aboveFinger;
    }
}

void Autopilot::Steer(PlaneController& ship, Vector2 target) {
    const Camera* cam = Camera::main(engine());
    if (!cam) return;
    Vector2 finger;
    if (Read(engine().prefs(), PrefKeys::Move) == 1) {
        // Touch steering moves the ship by the finger's travel: grip in the middle of the screen, clear of
        // the controls, and grip again when the finger strays too far.
        const Vector2 grip =
            cam->ScreenToWorldPoint({engine().screen().width / 2.0f, engine().screen().height * 0.45f, 0})
                .xy();
        // Grips afresh when no drag is on or the finger would leave the grip by over 0.3 widths.
        // With width 6 the limit is 1.8: a ship gripped at (0,-3) with target (1,-2) puts the
        // finger 1.41 away, so the grip holds.
        if (!dragging_ || !held_ ||
            Vector2::Distance(anchorFinger_ + (target - anchorShip_), grip) > kReanchor * ship.width) {
            if (held_) {
                // Only the lift goes out now; the next idle frame finds held_ false and sets new
                // anchors.
                Release();
                return;
            }
            dragging_ = true;
            anchorFinger_ = grip;
            anchorShip_ = ship.transform().position().xy();
        }
        finger = anchorFinger_ + (target - anchorShip_);
    } else {
        // Direct steering holds the ship a fixed distance above the finger.
        finger = target - Vector2{0, ship.distanceToHand};
    }
    const Vector2 screen = cam->WorldToScreenPoint({finger.x, finger.y, 0}).xy();
    Queue(held_ ? Input::EventKind::Move : Input::EventKind::Down, screen);
}

// Repeated on each demo frame that steers the ship, so health lost in between is refilled.
void Autopilot::Shield(PlaneController& ship) const {
    ship.isShield = true;
    ship.preHP = ship.HPmax;
}

// --- the pointer ------------------------------------------------------------------------------------

bool Autopilot::Tap(std::string_view operation) {
    // Returns true only if the press was queued, and callers rely on that: StartDemo marks no demo
    // without it.
    if (!Idle()) return false;
    const Button* found = Button::Pressable(engine(), operation);
    auto* rect = found ? found->GetComponent<RectTransform>() : nullptr;
    if (!rect) return false;
    const Vector2 at = rect->ScreenRect().center();
    if (held_) Queue(Input::EventKind::Up, at_);
    Queue(Input::EventKind::Down, at);
    Queue(Input::EventKind::Up, at);
    dragging_ = false;
    // Restarts the wait, so a screen that stays up is tapped again only after another kMenuPause.
    shownSince_ = engine().time().unscaledTime;
    return true;
}

void Autopilot::Queue(Input::EventKind kind, Vector2 screen) {
    if (pendingCount_ == static_cast<int>(pending_.size())) return;  // never: a tap is the most queued
    // The ring wraps: with first 3 and one event waiting, the next goes to slot (3 + 1) % 4 = 0.
    pending_[static_cast<size_t>((pendingFirst_ + pendingCount_++) % static_cast<int>(pending_.size()))] = {
        kind, screen};
}

void Autopilot::Release() {
    // Queued events already end in a lift of their own, so one is added only when nothing is
    // waiting.
    if (held_ && Idle()) Queue(Input::EventKind::Up, at_);
    dragging_ = false;
}

// The queue must not be empty; Update checks Idle first.
void Autopilot::FeedOne() {
    const Input::Event e = pending_[static_cast<size_t>(pendingFirst_)];
    pendingFirst_ = (pendingFirst_ + 1) % static_cast<int>(pending_.size());
    --pendingCount_;
    engine().input().Queue(e.kind, e.position);
    // A lift keeps the last pressed position.
    if (e.kind != Input::EventKind::Up) at_ = e.position;
    held_ = e.kind != Input::EventKind::Up;
}

bool Autopilot::PlayerTouched() const {
    // The pilot feeds one event a frame, so the pointer is exactly where it left it unless someone else
    // moved it.
    const Input& in = engine().input();
    return in.GetMouseButton() != held_ || (held_ && Vector2::Distance(in.mousePosition(), at_) > 0.5f);
}

// --- the menu's demo ---------------------------------------------------------------------------------

void Autopilot::StartDemo() {
    if (!Tap("PressedButtonClassic")) return;
    demo_ = true;
    demoStart_ = engine().time().time;
    // Tap has only queued the press, so both values still date from before the demo's run.
    savedMode_ = Read(engine().prefs(), PrefKeys::Mode);
    savedMoney_ = Read(engine().prefs(), PrefKeys::Money);
}

void Autopilot::EndDemo(UIManager& ui) {
    demo_ = false;
    // Drops the pilot's remaining events, which would otherwise mix with the player's.
    pendingCount_ = 0;
    held_ = engine().input().GetMouseButton();  // the player's finger now
    at_ = engine().input().mousePosition();
    dragging_ = false;
    ui.PressedButtonHomePausePanel();
    // Written after the run is left, so that changes made on the way out are overwritten too.
    Write(engine().prefs(), PrefKeys::Mode, savedMode_);
    Write(engine().prefs(), PrefKeys::Money, savedMoney_);
    if (PlaneController::Instance) PlaneController::Instance->AddMoney(0);
}

}  // namespace sky
