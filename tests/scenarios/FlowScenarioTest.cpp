// Whole-game sessions of the menus and the run's states, driven as a player would.
#include <gtest/gtest.h>

#include <string>

#include "fixtures/HeadlessSession.h"

namespace sky {
namespace {

using nlohmann::json;
using testing::RunSession;
using testing::TempDir;

// Ads would defer pause and game over by a frame; these sessions are about the flow itself.
const std::string kArgs = "--scene MainScene --platform desktop";

// The caller owns the data folder, so two calls with the same dir act as two launches that share
// stored preferences. A bad status is recorded but the result still comes back, which is why the
// tests assert the number of snapshots before indexing them.
testing::SessionResult Play(const std::string& script, const TempDir& dir) {
    testing::SessionResult r = RunSession(script, dir.path(), kArgs);
    EXPECT_EQ(r.status, 0) << r.err;
    return r;
}

// Which panels a snapshot shows, as one string: main, high score, option, play, pause, game over,
// revive, win.
std::string Panels(const json& s) {
    // The order of this list fixes the place of each digit, so the play panel alone reads
    // 00010000. Reordering it would change every expected string below.
    std::string out;
    for (const char* p : {"mainPanel", "highScorePanel", "optionPanel", "playPanel", "pausePanel",
                          "gameOverPanel", "revivePanel", "winPanel"}) {
        out += s["panels"][p].get<bool>() ? "1" : "0";
    }
    return out;
}

// True only when both spawners are active, so a negated check is already satisfied when one of
// them is off.
bool SpawnersOn(const json& s) {
    return s["spawners"]["right"]["active"] && s["spawners"]["left"]["active"];
}

TEST(FlowScenario, ClassicRunPausesResumesRestartsAndGoesHome) {
    TempDir dir;
    // The finger goes down at y = 200 on a screen 960 high that shows 10 world units, which is
    // (200 - 480) / 96 = -2.9167. One second gives the ship time to settle above it before the
    // second dump.
    auto r = Play(R"(frames 2
dump
call PressedButtonClassic
pointer down 270 200
seconds 1
dump
pointer up
call OnPauseGame
frames 1
dump
call OnResumeGame
frames 1
dump
call OnPauseGame
call RestartBtnPausePanel
frames 1
dump
call OnPauseGame
call PressedButtonHomePausePanel
frames 1
dump
)",
                  dir);
    ASSERT_EQ(r.snapshots.size(), 6u);
    // The names follow the order of the dump commands, so adding a dump to the script shifts all
    // the later ones.
    const json &menu = r.snapshots[0], &playing = r.snapshots[1], &paused = r.snapshots[2],
               &resumed = r.snapshots[3], &restarted = r.snapshots[4], &home = r.snapshots[5];
    EXPECT_EQ(Panels(menu), "10000000");
    EXPECT_FALSE(SpawnersOn(menu));
    EXPECT_FALSE(menu["ship"]["canController"]);
    EXPECT_FALSE(menu["ship"]["active"]) << "no ship between the menu's buttons";

    // Resuming and restarting must both lead back to the same state as a run that was never
    // paused.
    for (const json* s : {&playing, &resumed, &restarted}) {
        EXPECT_EQ(Panels(*s), "00010000");
        EXPECT_EQ((*s)["timeScale"], 1.0);
        EXPECT_FALSE((*s)["isEndGame"]);
        EXPECT_TRUE(SpawnersOn(*s));
        EXPECT_TRUE((*s)["ship"]["active"]);
        EXPECT_EQ((*s)["ship"]["HPmax"], 10.0);
        EXPECT_TRUE((*s)["shown"]["bgLevel"]);
        EXPECT_TRUE((*s)["shown"]["healthObj"]);
    }
    // Direct steering: the ship settled 1.2 above the finger at world y -2.92.
    EXPECT_NEAR(playing["ship"]["y"].get<double>(), -2.9167 + 1.2, 0.01);
    EXPECT_EQ(playing["fills"]["healthBar"], 1.0);

    EXPECT_EQ(Panels(paused), "00001000");
    // A pause holds the run through the time scale alone; the spawners stay active behind the
    // panel.
    EXPECT_EQ(paused["timeScale"], 0.0);
    EXPECT_TRUE(SpawnersOn(paused));

    // Levels are counted from 0 here, so this is level 1.
    EXPECT_EQ(restarted["spawners"]["left"]["level"], 0);
    EXPECT_EQ(restarted["ship"]["coin"], 0);
    EXPECT_FALSE(restarted["levelAnim"]);

    EXPECT_EQ(Panels(home), "10000000");
    // Home is reached from a paused run, so the time scale of 0 must have been undone on the way.
    EXPECT_EQ(home["timeScale"], 1.0);
    EXPECT_FALSE(home["ship"]["active"]);
    EXPECT_FALSE(SpawnersOn(home));
}

TEST(FlowScenario, OptionsHighScoresAndAFreestyleRun) {
    TempDir dir;
    // The score is stored before the first frame, so the high score panel has a Classic value to
    // show, while Freestyle has none and falls back to 0. No frames pass between the menu calls
    // and their dumps, so the panels must switch without one.
    auto r = Play(R"(pref ScoreClassic int 420
frames 1
call PressedButtonSetting
dump
call PressedTouchButtonOptionPanel
call PressedButtonSound
dump
call PressedButtonBack
call PressedButtonHighScore
dump
call PressedButtonBack
call PressedButtonFreestyle
frames 1
dump
)",
                  dir);
    ASSERT_EQ(r.snapshots.size(), 4u);
    const json &options = r.snapshots[0], &changed = r.snapshots[1], &scores = r.snapshots[2],
               &freestyle = r.snapshots[3];
    EXPECT_EQ(Panels(options), "00100000");
    EXPECT_TRUE(options["shown"]["directMoveOptionPanel"]);
    EXPECT_FALSE(options["shown"]["touchMoveOptionPanel"]);
    // The whole object is compared, so a missing or an additional key fails too.
    EXPECT_EQ(options["sound"],
              (json{{"sound", "on"}, {"sound1", "on"}, {"slider", 1.0}, {"masterVolume", 1.0}}));

    EXPECT_TRUE(changed["shown"]["touchMoveOptionPanel"]);
    EXPECT_FALSE(changed["shown"]["directMoveOptionPanel"]);
    // The touch button stores 1 for Move, and the option panel shows the matching picture of the
    // two.
    EXPECT_EQ(changed["prefs"]["Move"], 1);
    EXPECT_EQ(changed["sound"],
              (json{{"sound", "off"}, {"sound1", "off"}, {"slider", 0.0}, {"masterVolume", 0.0}}));
    EXPECT_EQ(changed["prefs"]["Audio"], 0.0);

    EXPECT_EQ(Panels(scores), "01000000");
    EXPECT_EQ(scores["texts"]["scoreClassic"], "420");
    EXPECT_EQ(scores["texts"]["scoreFreeStyle"], "0");

    EXPECT_EQ(Panels(freestyle), "00010000");
    // Freestyle is stored as Mode 1 and gives a single hit point, against 10 in the Classic run
    // above.
    EXPECT_EQ(freestyle["prefs"]["Mode"], 1);
    EXPECT_EQ(freestyle["ship"]["HPmax"], 1.0);
    EXPECT_FALSE(freestyle["shown"]["bgLevel"]);
    EXPECT_FALSE(freestyle["shown"]["healthObj"]);
    EXPECT_TRUE(SpawnersOn(freestyle));
}

TEST(FlowScenario, OnlyTheFirstLaunchWritesTheSoundDefault) {
    TempDir dir;
    // The dump comes before the sound button, so the snapshot shows the default of 1.0 while the
    // launch ends with 0 stored.
    auto first = Play("frames 1\ndump\ncall PressedButtonSound\n", dir);
    ASSERT_EQ(first.snapshots.size(), 1u);
    EXPECT_EQ(first.snapshots[0]["prefs"]["Audio"], 1.0);
    EXPECT_EQ(first.snapshots[0]["prefs"]["IsSetAudio"], 1);
    EXPECT_EQ(first.snapshots[0]["events"], (json{"QZV"}));
    EXPECT_EQ(first.snapshots[0]["texts"]["MoneyTxt"], "0");

    auto later = Play("frames 1\ndump\n", dir);
    ASSERT_EQ(later.snapshots.size(), 1u);
    // Had the second launch written the default again, this would read 1.0.
    EXPECT_EQ(later.snapshots[0]["prefs"]["Audio"], 0.0);
    EXPECT_EQ(later.snapshots[0]["sound"]["masterVolume"], 0.0);
    EXPECT_EQ(later.snapshots[0]["sound"]["sound1"], "off");
    EXPECT_EQ(later.snapshots[0]["events"], (json{"QZV"}));
}

TEST(FlowScenario, StoredValuesOutOfRangeSteerNothingAndGiveOneHitPoint) {
    TempDir dir;
    // Move 2 is neither of the two steering settings, and Mode 7 neither of the two modes. Mode is
    // changed in the middle of the run and is checked only after a restart.
    auto r = Play(R"(pref Move int 2
frames 1
call PressedButtonSetting
dump
call PressedButtonBack
call PressedButtonClassic
frames 1
dump
pointer down 270 480
frames 2
pointer move 400 700
seconds 1
pointer up
dump
pref Mode int 7
call OnPauseGame
call RestartBtnPausePanel
frames 1
dump
)",
                  dir);
    ASSERT_EQ(r.snapshots.size(), 4u);
    EXPECT_TRUE(r.snapshots[0]["shown"]["touchMoveOptionPanel"]);
    EXPECT_FALSE(r.snapshots[0]["shown"]["directMoveOptionPanel"]);
    // Snapshots 1 and 2 lie on either side of the drag from (270, 480) to (400, 700). The
    // positions are compared exactly, because the ship must not move at all.
    EXPECT_EQ(r.snapshots[2]["ship"]["x"], r.snapshots[1]["ship"]["x"]);
    EXPECT_EQ(r.snapshots[2]["ship"]["y"], r.snapshots[1]["ship"]["y"]);
    // The unknown mode still starts a run, with one hit point and neither level background nor
    // health display, as in Freestyle.
    const json& odd = r.snapshots[3];
    EXPECT_EQ(Panels(odd), "00010000");
    EXPECT_EQ(odd["ship"]["HPmax"], 1.0);
    EXPECT_FALSE(odd["shown"]["bgLevel"]);
    EXPECT_FALSE(odd["shown"]["healthObj"]);
}

}  // namespace
}  // namespace sky
