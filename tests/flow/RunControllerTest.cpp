// The run's state machine: starts, pause, restart, home, game over, revive, win, the level banner and
// the clean-up of the playfield.
#include <gmock/gmock.h>

#include "flow/AdsLink.h"
#include "flow/FlowScene.h"
#include "flow/PrefKeys.h"
#include "platform/ObjectBuilder.h"
#include "platform/ObjectPool.h"
#include "platform/Resources.h"
#include "platform/emitter/BulletPool.h"
#include "scenes/GameComponents.h"

namespace sky {
namespace {

// Calls the ui handlers directly and checks what each transition leaves behind: the panels, the
// time scale, the ship and spawners, and the stored preferences. SetUp builds the scene and runs
// one frame, so every test begins with ui, manager, ship, left and right in place. Most
// transitions end in one of two checks, ExpectPlaying for a running game or Panels for a single
// screen. Where a game over is wanted without playing to it, Die sets the state first and the test
// then calls OnGameOver itself. Two ads services replace the immediate transition with one that
// waits for a callback.
class RunControllerTest : public testing::FlowScene {
  protected:
    void SetUp() override {
        Build();
        Frames(1);
    }
    // Which of the eight panels are shown, in the order main, high score, option, play, pause,
    // game over, revive, win.
    std::vector<bool> Panels() {
        // The ElementsAre lists in the tests match by position, so moving or adding an entry here
        // changes the meaning of all of them.
        return {Shown(ui->mainPanel),   Shown(ui->highScorePanel), Shown(ui->optionPanel),
                Shown(ui->playPanel),   Shown(ui->pausePanel),     Shown(ui->gameOverPanel),
                Shown(ui->revivePanel), Shown(ui->winPanel)};
    }
    // The common end state of start, resume, restart, revive and continue. It compares all eight
    // panels, so a screen left open over the play panel fails as well.
    void ExpectPlaying() {
        EXPECT_THAT(Panels(), ::testing::ElementsAre(false, false, false, true, false, false, false, false));
        EXPECT_EQ(timeScale(), 1.0f);
        EXPECT_FALSE(manager->isEndGame);
        EXPECT_TRUE(Shown(right) && Shown(left));
        EXPECT_TRUE(Shown(ship));
    }
    // The ship died: what the death and its explosion leave behind before the game-over call.
    void Die() {
        // OnGameOver is not called here, so a test can look at, or do something in, the gap
        // between the death and the game over.
        manager->isEndGame = true;
        ship->gameObject().SetActive(false);
    }
};

// What a run must look like for one stored mode. Mode 7 stands for a value with no button of its
// own: it gets 1 hit point and no level or health display, as mode 1 does.
struct ModeCase {
    int mode;
    float hp;
    bool levelDisplay;
};

TEST_F(RunControllerTest, EachModeStartsARunWithItsHitPointsAndDisplays) {
    for (ModeCase c : {ModeCase{0, 10, true}, ModeCase{1, 1, false}, ModeCase{7, 1, false}}) {
        SCOPED_TRACE(c.mode);
        // Leaves the run of the previous case. In the first pass no start handler has been called
        // yet, so going home must work from there too.
        ui->PressedButtonHomePausePanel();
        // Leftovers of an earlier run, set so that the zero checks below prove a reset and not
        // just untouched defaults.
        ship->coin = 55;
        right->level = left->level = 4;
        // Writing the preference and calling OnStartGame reaches any mode, while the two mode
        // buttons store only 0 or 1.
        Write(prefs(), PrefKeys::Mode, c.mode);
        ui->OnStartGame();
        ExpectPlaying();
        EXPECT_EQ(ship->coin, 0);
        EXPECT_EQ(left->level + right->level, 0);
        EXPECT_EQ(ship->HPmax, c.hp);
        EXPECT_EQ(ship->preHP, c.hp);
        EXPECT_TRUE(ship->canController);
        EXPECT_EQ(Shown(ui->bgLevel), c.levelDisplay);
        EXPECT_EQ(Shown(ui->healthObj), c.levelDisplay);
        EXPECT_EQ(ship->transform().position(), spawn->transform().position());
    }
}

TEST_F(RunControllerTest, PauseResumeAndHome) {
    ui->PressedButtonClassic();
    ui->OnPauseGame();
    EXPECT_THAT(Panels(), ::testing::ElementsAre(false, false, false, false, true, false, false, false));
    EXPECT_EQ(timeScale(), 0.0f);
    ui->OnResumeGame();
    ExpectPlaying();

    ui->OnPauseGame();
    ui->PressedButtonHomePausePanel();
    EXPECT_THAT(Panels(), ::testing::ElementsAre(true, false, false, false, false, false, false, false));
    EXPECT_EQ(timeScale(), 1.0f);
    EXPECT_FALSE(Shown(ship));
    EXPECT_FALSE(Shown(right) || Shown(left));
    ui->PressedButtonFreestyle();
    ExpectPlaying();
    EXPECT_EQ(Read(prefs(), PrefKeys::Mode), 1);
    ui->PressedButtonHomePausePanel();
    ui->PressedButtonClassic();
    EXPECT_EQ(Read(prefs(), PrefKeys::Mode), 0);
}

// An ads service on Android pauses (and ends the run) only in its callback.
class FakeAds : public AdsLink {
  public:
    // Callbacks stay in the list after a test has run them, so the indices count requests from the
    // start of the test: 0 is the pause, 1 the game over.
    std::vector<std::function<void()>> pending;
    std::vector<std::string> calls;
    void ShowInterstitial(std::function<void()> done) override { pending.push_back(std::move(done)); }
    void HideBanner() override { calls.push_back("HideBanner"); }
    void ShowBanner() override { calls.push_back("ShowBanner"); }
};

TEST_F(RunControllerTest, OnAndroidTheAdvertisementCallbackPerformsTheTransition) {
    FakeAds ads;
    AdsLink::Set(&ads);
    engine().os().SetPlatform(Platform::Android);
    ui->PressedButtonClassic();
    ui->OnPauseGame();
    // The request has been made but not answered, so the game must still run with its play panel
    // shown.
    EXPECT_EQ(timeScale(), 1.0f);
    EXPECT_TRUE(Shown(ui->playPanel));
    // Asserted, not expected, because the next step indexes the list and would read past its end
    // if no ad had been requested.
    ASSERT_EQ(ads.pending.size(), 1u);
    ads.pending[0]();
    EXPECT_TRUE(Shown(ui->pausePanel));
    EXPECT_EQ(timeScale(), 0.0f);
    ui->OnResumeGame();
    Die();
    ui->OnGameOver();
    EXPECT_FALSE(Shown(ui->gameOverPanel));
    ads.pending[1]();
    EXPECT_TRUE(Shown(ui->gameOverPanel));
    // 800 covers the price of 750, so the revive goes through and the banner calls can be checked.
    Write(prefs(), PrefKeys::Money, 800);
    ui->BtnReviveOnclick();
    ui->BtnYesRevive();
    // Matches the whole list, so one more or one fewer banner call anywhere in this test fails it.
    EXPECT_THAT(ads.calls, ::testing::ElementsAre("HideBanner", "ShowBanner"));
}

// The death explosion belongs to the run it ended: leaving that run while it still plays must end
// nothing later, neither the menu nor the next run.
TEST_F(RunControllerTest, LeavingARunDuringTheDeathExplosionEndsNothingLater) {
    // The explosion is the real template with its real components, because its own delayed ending
    // is what could reach into the next state.
    GameComponents::RegisterAll(engine());
    ship->_ExplosionPrefab = &engine().resources().GetTemplate("effects/explosion_ship");
    for (bool home : {true, false}) {
        SCOPED_TRACE(home ? "home" : "restart");
        ui->PressedButtonClassic();
        ship->coin = 500;
        // Damage equal to the current hit points kills the ship through its own hit code, unlike
        // Die, which only sets the resulting state.
        ship->OnHit(ship->preHP);
        // Without a dead ship the rest of the case would pass and prove nothing.
        ASSERT_FALSE(Shown(ship));
        ui->OnPauseGame();
        home ? ui->PressedButtonHomePausePanel() : ui->RestartBtnPausePanel();
        // Runs on long enough for a leftover of the explosion to act on the menu or on the new
        // run.
        Frames(240);
        if (home) {
            EXPECT_THAT(Panels(),
                        ::testing::ElementsAre(true, false, false, false, false, false, false, false));
        } else {
            ExpectPlaying();
        }
        // A late game over that stored the dead run's 500 coins would create this key.
        EXPECT_FALSE(prefs().HasKey("ScoreClassic"));
    }
}

// An ads service that keeps its promise to every caller, with an ad that stops the game clock while
// open, as the house ads do: a request made while the ad is open is answered when it closes.
class ClockHoldingAds : public AdsLink {
  public:
    explicit ClockHoldingAds(Time& time) : time_(time) {}
    void ShowInterstitial(std::function<void()> done) override {
        // Only the first waiting request saves the clock. A second one would save the ad's own 0
        // over the real scale, and Close would then leave the game stopped.
        if (waiting_.empty()) {
            held_ = time_.timeScale;
            time_.timeScale = 0;
        }
        waiting_.push_back(std::move(done));
    }
    void Close() {
        // The clock is restored before the callbacks run, so a pause callback that sets it to 0
        // has the last word. A scale changed while the ad was open is left alone.
        if (time_.timeScale == 0) time_.timeScale = held_;
        // The list is emptied before the first callback runs, so a callback that asks for another
        // ad starts a new wait and does not grow the list being walked.
        for (auto& done : std::exchange(waiting_, {})) done();
    }
    void HideBanner() override {}
    void ShowBanner() override {}

  private:
    Time& time_;
    float held_ = 1;
    std::vector<std::function<void()>> waiting_;
};

TEST_F(RunControllerTest, APauseWhileAnAdWaitsForItsTransitionChangesNothing) {
    ClockHoldingAds ads(engine().time());
    AdsLink::Set(&ads);
    engine().os().SetPlatform(Platform::Android);
    ui->PressedButtonClassic();
    ui->OnPauseGame();
    ui->OnPauseGame();  // Escape again under the pause's ad
    // This one Close answers whatever both presses have queued; the result must be the same as for
    // a single pause.
    ads.Close();
    EXPECT_TRUE(Shown(ui->pausePanel));
    EXPECT_EQ(timeScale(), 0.0f) << "the game must not run under the pause screen";
    ui->OnResumeGame();

    Die();
    ui->OnGameOver();
    ui->OnPauseGame();  // focus lost under the game over's ad
    ads.Close();
    // The pause asked for in between must neither replace the game over panel nor appear next to
    // it.
    EXPECT_THAT(Panels(), ::testing::ElementsAre(false, false, false, false, false, true, false, false));
    EXPECT_FALSE(Shown(right) || Shown(left));
}

// A stored value of 0 means that no best is written beforehand, so the key is absent.
struct BestCase {
    int mode, stored, score;
    int classic, freestyle;  // stored afterwards; -1: key absent
};

TEST_F(RunControllerTest, GameOverShowsTheScoreAndStoresOnlyAStrictlyBetterBest) {
    // An equal score leaves 100 as it is, 150 replaces it, and 0 with no best creates no key. In
    // mode 1, 41 beats 40 under the freestyle key, and mode 7 stores its 500 under neither key.
    for (BestCase c : {BestCase{0, 100, 100, 100, -1}, BestCase{0, 100, 150, 150, -1},
                       BestCase{1, 0, 0, -1, -1}, BestCase{1, 40, 41, -1, 41}, BestCase{7, 0, 500, -1, -1}}) {
        // Puts mode and score in one number: mode 1 with score 41 shows as 1041.
        SCOPED_TRACE(c.mode * 1000 + c.score);
        prefs().DeleteAll();
        if (c.stored)
            Write(prefs(), c.mode == 0 ? PrefKeys::ScoreClassic : PrefKeys::ScoreFreeStyle, c.stored);
        ui->OnStartGame();
        // Written after the start, so the game over has to go by the mode stored when it happens.
        // The levels and coins also follow the start, which would reset them to 0.
        Write(prefs(), PrefKeys::Mode, c.mode);
        left->level = right->level = 11;
        ship->coin = c.score;
        Die();
        ui->OnGameOver();
        EXPECT_THAT(Panels(), ::testing::ElementsAre(false, false, false, false, false, true, false, false));
        EXPECT_FALSE(Shown(right) || Shown(left));
        EXPECT_TRUE(manager->isEndGame);
        EXPECT_EQ(ui->scoreTextGameOverPanel->text, std::to_string(c.score));
        EXPECT_EQ(Shown(ui->LevelObj), c.mode == 0);
        if (c.mode == 0) {
            EXPECT_EQ(ui->levelTextGameOverPanel->text, "12");
        }
        EXPECT_EQ(prefs().HasKey("ScoreClassic") ? Read(prefs(), PrefKeys::ScoreClassic) : -1, c.classic);
        EXPECT_EQ(prefs().HasKey("ScoreFreeStyle") ? Read(prefs(), PrefKeys::ScoreFreeStyle) : -1,
                  c.freestyle);
    }
}

// Tries both sides of the price: 749 is one short and must be refused, 750 is just enough and
// leaves 0.
TEST_F(RunControllerTest, ReviveNeedsSevenHundredFiftyAndKeepsScoreAndLevel) {
    ui->PressedButtonClassic();
    ship->coin = 321;
    left->level = right->level = 3;
    Die();
    ui->OnGameOver();

    Write(prefs(), PrefKeys::Money, 749);
    ui->BtnReviveOnclick();
    EXPECT_TRUE(Shown(ui->revivePanel) && Shown(ui->gameOverPanel));
    EXPECT_EQ(ui->moneyTextRevivePanel->text, "749") << "why the revive is greyed out";
    EXPECT_FALSE(ui->BtnRevive->interactable);
    EXPECT_EQ(ui->BtnRevive->targetGraphic->color, (Color{0.5f, 0.5f, 0.5f, 1}));
    // Press reports that a disabled button did nothing, so the revive cannot be reached through
    // it.
    EXPECT_FALSE(ui->BtnRevive->Press());
    ui->BtnExitRevive();
    EXPECT_FALSE(Shown(ui->revivePanel));
    EXPECT_TRUE(Shown(ui->gameOverPanel));

    Write(prefs(), PrefKeys::Money, 750);
    // The panel is opened again after the balance changes, and this opening must undo the grey
    // colour and the lock left by the first.
    ui->BtnReviveOnclick();
    EXPECT_TRUE(ui->BtnRevive->interactable);
    EXPECT_EQ(ui->BtnRevive->targetGraphic->color, (Color{1, 1, 1, 1}));
    ui->BtnYesRevive();
    ExpectPlaying();
    EXPECT_EQ(Read(prefs(), PrefKeys::Money), 0);
    EXPECT_EQ(ui->MoneyTxt->text, "0");
    EXPECT_EQ(ship->coin, 321);
    EXPECT_EQ(left->level, 3);
}

TEST_F(RunControllerTest, ContinueResumesTheFinishedRunForFree) {
    ui->PressedButtonClassic();
    ship->coin = 90;
    left->level = right->level = 2;
    Die();
    ui->OnGameOver();
    // Unlike the revive test, this one writes no money before going on with the run.
    ui->OnContinueGame();
    ExpectPlaying();
    EXPECT_EQ(ship->coin, 90);
    EXPECT_EQ(left->level, 2);
}

TEST_F(RunControllerTest, WinShowsTheScoreAndStoresTheClassicBest) {
    ui->PressedButtonClassic();
    ship->coin = 4000;
    // Only the flag is set and the ship is still shown, so hiding it is left to OnWinGame.
    manager->isEndGame = true;
    ui->OnWinGame();
    EXPECT_THAT(Panels(), ::testing::ElementsAre(false, false, false, false, false, false, false, true));
    EXPECT_FALSE(Shown(ship));
    EXPECT_FALSE(Shown(right) || Shown(left));
    EXPECT_EQ(ui->scoreTextWinPanel->text, "4000");
    EXPECT_EQ(Read(prefs(), PrefKeys::ScoreClassic), 4000);
    ui->RestartBtnGameOverPanel();
    ExpectPlaying();
}

TEST_F(RunControllerTest, TheBannerShowsTheLeftSpawnersLevelAndItsEndHidesIt) {
    ui->PressedButtonClassic();
    // Levels count from 0 and are shown from 1. Level 8 gives "Level 9" and "09", and level 9
    // gives "10", where the padding to two digits no longer adds a zero.
    for (auto [level, banner, hud] :
         {std::tuple{0, "Level 1", "01"}, {8, "Level 9", "09"}, {9, "Level 10", "10"}}) {
        left->level = level;
        right->level = 30;  // the texts follow the left spawner
        ui->OnCompleteLevel();
        EXPECT_EQ(ui->levelText->text, banner);
        EXPECT_EQ(ui->levelTextPlayPanel->text, hud);
        EXPECT_TRUE(Shown(ui->levelText));
        EXPECT_TRUE(levelAnim());
    }
    // The banner's own animation ends it with its event.
    for (int i = 0; i < 200 && Shown(ui->levelText); ++i) Frames(1);
    // The loop gives up after 200 frames, so a banner that never ends fails here and does not hang
    // the test.
    EXPECT_FALSE(Shown(ui->levelText));
    EXPECT_FALSE(levelAnim());
}

TEST_F(RunControllerTest, RestartFromPauseDuringTheBannerStartsCleanAtLevelOne) {
    ui->PressedButtonClassic();
    left->level = right->level = 6;
    ship->coin = 77;
    // Enemies are found as children of their spawner's object, so this plain object counts as one.
    engine().CreateObject("enemy", &right->gameObject());
    ui->OnCompleteLevel();
    ui->OnPauseGame();
    ui->RestartBtnPausePanel();
    ExpectPlaying();
    EXPECT_FALSE(levelAnim());
    EXPECT_FALSE(Shown(ui->levelText));
    EXPECT_EQ(left->level + right->level, 0);
    EXPECT_EQ(ship->coin, 0);
    // The children are counted one frame later, which leaves room for a destroy that is carried
    // out at the end of a frame.
    Frames(1);
    EXPECT_EQ(right->gameObject().childCount(), 0);
}

TEST_F(RunControllerTest, CleanUpRecyclesItemsReleasesBulletsAndDestroysEnemies) {
    // Two objects carry the Item tag, but only the one spawned from this template belongs to the
    // pool. It must go back there inactive, while the stray one is destroyed.
    Template item{"items/test", "test", {{"name", "Coin"}, {"tag", "Item"}}};
    GameObject& pooled = engine().pool().Spawn({.prefab = &item});
    GameObject& stray = engine().CreateObject("stray");
    stray.SetTag(Tag("Item"));
    GameObject& enemyBullet = engine().CreateObject("b1");
    enemyBullet.SetTag(Tag("EnemyBullet"));
    engine().CreateObject("enemy", &left->gameObject());
    ui->DestroyGameObject();
    Frames(1);
    EXPECT_FALSE(pooled.activeSelf());
    EXPECT_TRUE(engine().pool().FreeCount(item) == 1);
    // Looked up by name, because the references to the destroyed objects must not be used any
    // more. The pooled object still exists, so its reference may be read above.
    EXPECT_EQ(engine().Find("stray"), nullptr);
    EXPECT_EQ(engine().Find("b1"), nullptr);  // not a pooled bullet: released means destroyed
    EXPECT_EQ(left->gameObject().childCount(), 0);
}

}  // namespace
}  // namespace sky
