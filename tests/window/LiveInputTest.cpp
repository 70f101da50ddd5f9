// Whole windowed sessions in this process, driven only by synthetic SDL events, as a keyboard or a
// gamepad player would drive them: the menus are walked to Classic, the ship steers, Start and the
// unplugging of the gamepad pause. A live session recorded with --record is then replayed headless and
// must end in the state the window ended in.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "app/App.h"
#include "app/ScriptSession.h"
#include "app/WindowLoop.h"
#include "fixtures/HeadlessSession.h"
#include "platform/Engine.h"
#include "platform/audio/Audio.h"
#include "platform/ui/Button.h"

namespace sky {
namespace {
using nlohmann::json;

class LiveWindow : public ::testing::Test {
  protected:
    // Opened here, so that a skip (no display) skips the test body too.
    void SetUp() override { Open(""); }
    void Open(const std::string& record) {
        // The dummy video driver ctest sets: real SDL events and game controllers, no focus changes. A
        // real window loses the focus whenever another one opens on the display, and that pauses.
        CommandLine c;
        c.platform = "desktop";
        c.dataDir = dir_.path().string();
        c.record = record;
        c.invulnerable = true;
        int status = 0;
        app_ = App::Open(c, SKY_BINARY, status);
        if (!app_ && status == 1) GTEST_SKIP() << "no display";
        ASSERT_TRUE(app_) << "status " << status;
        ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "dummy") << "run with SDL_VIDEODRIVER=dummy, as ctest does";
        app_->window()->SetPacing(false);
    }
    void TearDown() override {
        if (app_) app_->Finish();
        app_.reset();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) ASSERT_TRUE(app_->Step());
    }
    // Frames are as long as the machine makes them (the loop's pacing is off): wait in real time.
    void Seconds(double s) {
        const double until = app_->engine().time().unscaledTime + s;
        while (app_->engine().time().unscaledTime < until) ASSERT_TRUE(app_->Step());
    }
    json Snapshot() const { return json::parse(ScriptSession::SnapshotLine(app_->engine())); }
    std::string SelectedOperation() const {
        GameObject* o = app_->engine().input().currentSelectedGameObject;
        Button* b = o ? o->GetComponent<Button>() : nullptr;
        return b ? b->operation : "";
    }
    static void Key(SDL_Scancode key, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = key;
        e.key.keysym.sym = SDL_GetKeyFromScancode(key);
        SDL_PushEvent(&e);
    }
    void Tap(SDL_Scancode key) {
        Key(key, true);
        Frames(2);
        Key(key, false);
        Frames(2);
    }
    // Walks the menu with `step` until the control bound to `operation` is selected.
    void SelectWith(const std::function<void()>& step, const std::string& operation) {
        for (int i = 0; i < 16 && SelectedOperation() != operation; ++i) step();
        ASSERT_EQ(SelectedOperation(), operation);
    }
    // The loading screen prepares every sprite first; a loaded machine takes its time over that.
    void WaitForMenu() {
        for (int i = 0; i < 120 && Snapshot().value("scene", "") != "MainScene"; ++i) Seconds(0.5);
        ASSERT_EQ(Snapshot().value("scene", ""), "MainScene");
        Seconds(0.5);
        ASSERT_TRUE(Snapshot()["panels"]["mainPanel"].get<bool>()) << Snapshot()["panels"].dump();
    }
    // Holds `key` until the ship has gone well over half a unit, or for a second and a half of game
    // time at most (a loaded machine makes few long frames); returns how far the ship went.
    std::pair<float, float> Hold(SDL_Scancode key) {
        json before = Snapshot()["ship"];
        auto moved = [&] {
            json now = Snapshot()["ship"];
            return std::hypot(now["x"].get<float>() - before["x"].get<float>(),
                              now["y"].get<float>() - before["y"].get<float>());
        };
        Key(key, true);
        Seconds(0.35);
        for (int i = 0; i < 12 && moved() < 0.6f; ++i) Seconds(0.1);
        Key(key, false);
        Frames(1);
        json after = Snapshot()["ship"];
        return {after["x"].get<float>() - before["x"].get<float>(),
                after["y"].get<float>() - before["y"].get<float>()};
    }

    testing::TempDir dir_;
    std::unique_ptr<App> app_;
};

// The same, recorded with --record into replay_.
class RecordedLiveWindow : public LiveWindow {
  protected:
    void SetUp() override { Open(replay_); }
    const std::string replay_ = (dir_.path() / "live.replay").string();
};

// Sound opens with the second frame, once the first is on screen; what the game asked of the silent
// output before that (the master volume) carries over.
TEST_F(LiveWindow, SoundOpensAfterTheFirstFrameKeepingTheVolumeAskedBefore) {
    Audio& silent = app_->engine().audio();
    silent.SetMasterVolume(0.25f);
    Frames(1);
    EXPECT_EQ(&app_->engine().audio(), &silent) << "no sound device opened before the first present";
    Frames(1);
    if (&app_->engine().audio() == &silent) GTEST_SKIP() << "no sound device";
    EXPECT_EQ(app_->engine().audio().masterVolume(), 0.25f);
}

TEST_F(RecordedLiveWindow, KeysWalkTheMenuAndSteerTheShipThroughALevel) {
    WaitForMenu();
    SelectWith([&] { Tap(SDL_SCANCODE_DOWN); }, "PressedButtonClassic");
    Tap(SDL_SCANCODE_RETURN);
    Seconds(1);
    json s = Snapshot();
    ASSERT_TRUE(s["panels"]["playPanel"].get<bool>()) << s["panels"].dump();
    EXPECT_GT(Hold(SDL_SCANCODE_RIGHT).first, 0.5f) << "right arrow";
    EXPECT_LT(Hold(SDL_SCANCODE_A).first, -0.5f) << "A as in WASD";
    EXPECT_GT(Hold(SDL_SCANCODE_W).second, 0.5f) << "W";
    // Level 1 ends when its waves are gone; the invulnerable ship's guns see to that. Alone it takes
    // under 20 s; the bound is generous because a loaded machine's long frames fire fewer shots.
    for (int i = 0; i < 240 && Snapshot()["spawners"]["left"]["level"].get<int>() < 1; ++i) Seconds(1);
    s = Snapshot();
    EXPECT_GE(s["spawners"]["left"]["level"].get<int>(), 1)
        << "level 1 was played to its end; panels " << s["panels"].dump();

    // The recording plays back headless to the state the window ended in.
    std::string ended = ScriptSession::SnapshotLine(app_->engine());
    app_->Finish();
    app_.reset();
    testing::CommandResult r =
        testing::RunCommand(std::string(SKY_BINARY) + " --headless --replay '" + replay_ + "' 2>&1");
    ASSERT_EQ(r.status, 0) << r.out;
    std::vector<json> snaps = testing::SnapshotLines(r.out);
    ASSERT_EQ(snaps.size(), 1u) << r.out;
    EXPECT_EQ(snaps[0].dump(), json::parse(ended).dump());
}

class VirtualPad {
  public:
    VirtualPad() {
        // SDL drops gamepad input while no window has the keyboard focus, and the dummy driver's
        // window never gets it.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        index_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                           SDL_CONTROLLER_BUTTON_MAX, 0);
        if (index_ >= 0) joystick_ = SDL_JoystickOpen(index_);
    }
    ~VirtualPad() { Unplug(); }
    bool ok() const { return joystick_ != nullptr; }
    void Button(SDL_GameControllerButton b, bool down) { SDL_JoystickSetVirtualButton(joystick_, b, down); }
    void Stick(float x, float y) {
        SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTX, static_cast<Sint16>(x * 32767));
        SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTY, static_cast<Sint16>(-y * 32767));
    }
    void Unplug() {
        if (!joystick_) return;
        SDL_JoystickClose(joystick_);
        SDL_JoystickDetachVirtual(index_);
        joystick_ = nullptr;
    }

  private:
    int index_ = -1;
    SDL_Joystick* joystick_ = nullptr;
};

TEST_F(LiveWindow, AGamepadStartsARunSteersWithTheStickAndPausesOnStartAndWhenUnplugged) {
    WaitForMenu();
    auto pad = std::make_unique<VirtualPad>();
    ASSERT_TRUE(pad->ok()) << SDL_GetError();
    Frames(2);
    auto press = [&](SDL_GameControllerButton b) {
        pad->Button(b, true);
        Frames(2);
        pad->Button(b, false);
        Frames(2);
    };
    SelectWith([&] { press(SDL_CONTROLLER_BUTTON_DPAD_DOWN); }, "PressedButtonClassic");
    press(SDL_CONTROLLER_BUTTON_A);
    Seconds(1);
    ASSERT_TRUE(Snapshot()["panels"]["playPanel"].get<bool>());

    float x = Snapshot()["ship"]["x"].get<float>();
    pad->Stick(1, 0);
    Seconds(0.35);
    pad->Stick(0, 0);
    Frames(1);
    EXPECT_GT(Snapshot()["ship"]["x"].get<float>() - x, 0.5f) << "the stick steers";

    press(SDL_CONTROLLER_BUTTON_START);
    json paused = Snapshot();
    EXPECT_TRUE(paused["panels"]["pausePanel"].get<bool>()) << paused["panels"].dump();
    EXPECT_EQ(paused["timeScale"], 0.0);

    SelectWith([&] { press(SDL_CONTROLLER_BUTTON_DPAD_DOWN); }, "OnResumeGame");
    press(SDL_CONTROLLER_BUTTON_A);
    Frames(5);
    ASSERT_EQ(Snapshot()["timeScale"], 1.0) << "A resumes from the pause screen";
    pad->Unplug();
    Frames(3);
    EXPECT_TRUE(Snapshot()["panels"]["pausePanel"].get<bool>()) << "unplugging the gamepad pauses";
}

}  // namespace
}  // namespace sky
