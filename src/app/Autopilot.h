#pragma once
// The built-in pilot. It plays through the pointer, as a player does: on the menus it taps the shown
// buttons, in play it holds the finger where the ship should go (under the nearest enemy, clear of
// enemy bullets, arcs and beams) and taps the bomb control whenever a bomb is held.
//
// With --autoplay it plays every run from the main menu on, again after each game over, and stops on
// the win screen (soak tests, benchmarks). Without it, in a
// window, it is the main menu's demo: after 30 s without input it plays a short Classic run, shielded,
// that leaves no trace (mode and money are put back), and hands the screen back at the first touch.
//
// Install also records the test-only options (--invulnerable, --start-level N) as the session's
// SessionOptions, which the ship and the spawners honour.

#include <array>
#include <string_view>

#include "app/CommandLine.h"
#include "app/PilotPlan.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Math.h"

namespace sky {

class PlaneController;
class UIManager;

class Autopilot : public Component {
  public:
    static constexpr double kIdleSeconds = 30;  ///< real seconds on the main menu before the demo
    static constexpr double kDemoSeconds = 45;  ///< game seconds one demo plays
    static constexpr double kMenuPause =
        1.0;  ///< real seconds a finished screen is shown before the next tap
    static constexpr float kReanchor =
        0.3f;  ///< touch steering re-grips when the finger strays this far (share of the width)

    struct Settings {
        bool autoplay = false;
        bool idleDemo = false;  ///< the main menu's demo (windowed sessions)
    };
    Settings settings;

    /// Adds the pilot to the session on a persistent object, with the command line's settings.
    static Autopilot& Install(Engine& engine, const CommandLine& command);

    bool demoRunning() const { return demo_; }
    void Update() override;

  private:
    enum class Screen { None, Menu, Playing, Paused, GameOver, Won };
    Screen Showing(const UIManager& ui) const;
    void OnScreen(Screen screen, UIManager& ui);
    void Fly(PlaneController& ship);
    void Reach(const PlaneController& ship, PilotView& view) const;
    void Steer(PlaneController& ship, Vector2 target);
    void Shield(PlaneController& ship) const;
    bool Tap(std::string_view operation);
    void Queue(Input::EventKind kind, Vector2 screen);
    void Release();
    void FeedOne();
    bool PlayerTouched() const;
    void StartDemo();
    void EndDemo(UIManager& ui);
    bool Idle() const { return pendingCount_ == 0; }

    // Events still to feed, one per frame, so each is seen as a player's would be. A tap is the most
    // queued at once (lift, press, lift); a fixed ring keeps the attract mode allocation-free.
    std::array<Input::Event, 4> pending_{};
    int pendingFirst_ = 0, pendingCount_ = 0;
    bool held_ = false;  // what the pilot last made the pointer do
    Vector2 at_{};
    Vector2 target_{};
    bool dragging_ = false;  // touch steering: the anchors below are set
    Vector2 anchorFinger_{}, anchorShip_{};
    Screen shown_ = Screen::None;
    double shownSince_ = 0;
    bool demo_ = false;
    double demoStart_ = 0;
    int savedMode_ = 0, savedMoney_ = 0;
    ObjectHandle enemies_, bullets_, pool_;
    PilotView view_;
};

}  // namespace sky
