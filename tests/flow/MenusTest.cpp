// Start-up, the menu and option handlers, and the HUD setters.
#include <gmock/gmock.h>

#include "flow/FlowScene.h"
#include "flow/PrefKeys.h"
#include "platform/audio/Audio.h"

namespace sky {
namespace {

class MenusTest : public testing::FlowScene {
protected:
    // The choice is marked in two places, the pause panel and the option panel, and both must
    // agree. activeSelf() is used because those panels are hidden at the start, which would make
    // every mark look off by Shown().
    bool DirectMarked() { return ui->directMove->activeSelf() && ui->directMoveOptionPanel->activeSelf(); }
    bool TouchMarked() { return ui->touchMove->activeSelf() && ui->touchMoveOptionPanel->activeSelf(); }
    // DirectMarked and TouchMarked do not notice a second mark left on beside the right one; this
    // does, for each pair.
    bool ExactlyOneMarkPerPair() {
        return ui->directMove->activeSelf() != ui->touchMove->activeSelf() &&
               ui->directMoveOptionPanel->activeSelf() != ui->touchMoveOptionPanel->activeSelf();
    }
    // Every sprite other than activeSound reads as "off", including one that was never set.
    std::string Icon(const Image* i) { return i->sprite == ui->activeSound ? "on" : "off"; }
};

// The separate IsSetAudio value lets a stored volume of 0 be told from one that was never stored;
// otherwise a muted player would be reset to full volume on the next launch.
TEST_F(MenusTest, FirstLaunchStoresTheSoundDefaultAndLaterLaunchesKeepAMutedPlayerMuted) {
    Build();
    Frames(1);
    EXPECT_EQ(Read(prefs(), PrefKeys::Audio), 1.0f);
    EXPECT_EQ(Read(prefs(), PrefKeys::IsSetAudio), 1);
    EXPECT_EQ(engine().audio().masterVolume(), 1.0f);
    EXPECT_EQ(Icon(ui->sound) + Icon(ui->sound1), "onon");
    EXPECT_EQ(ui->audioSlider->value(), 1.0f);
    EXPECT_EQ(ui->scoreClassic->text + "/" + ui->scoreFreeStyle->text + "/" + ui->MoneyTxt->text, "0/0/0");
    EXPECT_TRUE(DirectMarked());
    EXPECT_TRUE(ExactlyOneMarkPerPair());
    EXPECT_THAT(AnalyticsLog::Events(), ::testing::ElementsAre("QZV"));

    ui->PressedButtonSound();  // the player mutes, then launches again
    // The mute is not written here: it has to come from the folder the first engine used. Only the
    // scores and the money are added on top.
    Build([](Preferences& p) {
        Write(p, PrefKeys::ScoreClassic, 1200);
        Write(p, PrefKeys::ScoreFreeStyle, 80);
        Write(p, PrefKeys::Money, 33);
    });
    Frames(1);
    EXPECT_EQ(Read(prefs(), PrefKeys::Audio), 0.0f);
    EXPECT_EQ(engine().audio().masterVolume(), 0.0f);
    EXPECT_EQ(Icon(ui->sound) + Icon(ui->sound1), "offoff");
    EXPECT_EQ(ui->scoreClassic->text + "/" + ui->scoreFreeStyle->text + "/" + ui->MoneyTxt->text, "1200/80/33");
    // Two entries for two launches, since Build leaves the event log alone.
    EXPECT_THAT(AnalyticsLog::Events(), ::testing::ElementsAre("QZV", "QZV"));
}

TEST_F(MenusTest, AnyNonZeroStoredSteeringIsMarkedAsTouch) {
    // The handlers store only 0 and 1, so 2 and -1 stand for values from elsewhere; the marks must
    // still end up on one side.
    for (int move : {1, 2, -1}) {
        Build([move](Preferences& p) { Write(p, PrefKeys::Move, move); });
        Frames(1);
        EXPECT_TRUE(TouchMarked()) << move;
        EXPECT_TRUE(ExactlyOneMarkPerPair()) << move;
    }
}

TEST_F(MenusTest, HighScoresSettingsAndBackSwitchScreens) {
    Build();
    Frames(1);
    // Written after start-up has already filled the label with 0, so reading "9" below shows that
    // opening the screen refreshes it.
    Write(prefs(), PrefKeys::ScoreClassic, 9);
    ui->PressedButtonHighScore();
    EXPECT_TRUE(Shown(ui->highScorePanel));
    EXPECT_FALSE(Shown(ui->mainPanel));
    EXPECT_EQ(ui->scoreClassic->text, "9");
    ui->PressedButtonBack();
    EXPECT_TRUE(Shown(ui->mainPanel));
    EXPECT_FALSE(Shown(ui->highScorePanel));
    ui->PressedButtonSetting();
    EXPECT_TRUE(Shown(ui->optionPanel));
    EXPECT_FALSE(Shown(ui->mainPanel));
    // Time is stopped and the level banner raised by hand, because otherwise the last three checks
    // would hold without Back doing anything.
    engine().time().timeScale = 0;
    ui->OnCompleteLevel();
    ui->PressedButtonBack();
    EXPECT_TRUE(Shown(ui->mainPanel));
    EXPECT_FALSE(Shown(ui->optionPanel));
    EXPECT_FALSE(Shown(ui->levelText));
    EXPECT_FALSE(levelAnim());
    EXPECT_EQ(timeScale(), 1.0f);
}

// Follows one volume through four places that must agree: the stored value, the slider, the master
// volume and the icons.
TEST_F(MenusTest, SoundSwitchRestoresFullVolumeAndTheSliderMovesOnlyTheFirstIcon) {
    Build();
    Frames(1);
    ui->audioSlider->SetValue(0.4f);
    ui->ChangeAudioSlider();
    EXPECT_EQ(Read(prefs(), PrefKeys::Audio), 0.4f);
    EXPECT_EQ(engine().audio().masterVolume(), 0.4f);

    ui->PressedButtonSound();
    EXPECT_EQ(Read(prefs(), PrefKeys::Audio), 0.0f);
    EXPECT_EQ(ui->audioSlider->value(), 0.0f);
    EXPECT_EQ(engine().audio().masterVolume(), 0.0f);
    EXPECT_EQ(Icon(ui->sound) + Icon(ui->sound1), "offoff");
    // The switch does not remember the 0.4 from before the mute; it goes back to 1.
    ui->PressedButtonSound();
    EXPECT_EQ(Read(prefs(), PrefKeys::Audio), 1.0f);
    EXPECT_EQ(ui->audioSlider->value(), 1.0f);
    EXPECT_EQ(Icon(ui->sound) + Icon(ui->sound1), "onon");

    // Set without a notification, so the direct call on the next line is what carries the change.
    // Dragging to 0 turns the first icon off and leaves sound1 on.
    ui->audioSlider->SetValueWithoutNotify(0.0f);
    ui->ChangeAudioSlider();
    EXPECT_EQ(Icon(ui->sound) + Icon(ui->sound1), "offon");
    // With the two icons disagreeing, the press must still turn the sound on, so the switch cannot
    // go by sound1. It also brings both icons back in step.
    ui->PressedButtonSound();
    EXPECT_EQ(Read(prefs(), PrefKeys::Audio), 1.0f);
    EXPECT_EQ(engine().audio().masterVolume(), 1.0f);
    EXPECT_EQ(Icon(ui->sound) + Icon(ui->sound1), "onon");
}

struct SteeringCase {
    const char* handler;
    int move;
    float timeScaleAfter;  // starting from 0
};

// The cases alternate between touch and direct, starting from the direct default, so each handler
// has to flip the marks that the one before it left.
TEST_F(MenusTest, SteeringHandlersStoreTheChoiceMarkBothPairsAndOnlyTheOptionPairResumesTime) {
    Build();
    Frames(1);
    for (SteeringCase c : {SteeringCase{"PressedTouchButton", 1, 0}, SteeringCase{"PressedDirectButton", 0, 0},
                           SteeringCase{"PressedTouchButtonOptionPanel", 1, 1},
                           SteeringCase{"PressedDirectButtonOptionPanel", 0, 1}}) {
        SCOPED_TRACE(c.handler);
        // Stopped again for each case, since an option panel handler leaves time running at 1.
        engine().time().timeScale = 0;
        // Called by name, so the test also covers that the name is registered as an operation; an
        // unknown one stops the test here.
        ASSERT_TRUE(ui->CallOperation(c.handler));
        EXPECT_EQ(Read(prefs(), PrefKeys::Move), c.move);
        EXPECT_EQ(c.move == 1 ? TouchMarked() : DirectMarked(), true);
        EXPECT_TRUE(ExactlyOneMarkPerPair());
        EXPECT_EQ(timeScale(), c.timeScaleAfter);
    }
}

TEST_F(MenusTest, HealthBarFollowsTheShipInClassicAndHidesInFreestyle) {
    Build();
    Frames(1);
    ui->PressedButtonClassic();
    // Taking 2.5 off leaves three quarters of the bar, which puts full health at 10.
    ship->preHP -= 2.5f;
    ui->SetHealthBarPlayPanel();
    EXPECT_TRUE(Shown(ui->healthObj));
    EXPECT_FLOAT_EQ(ui->healthBar->fillAmount, 0.75f);
    // Returns to the menu so that the second mode starts from there, as it would for a player.
    ui->PressedButtonHomePausePanel();
    ui->PressedButtonFreestyle();
    ui->SetHealthBarPlayPanel();
    // Asks for the object's own switch: Shown() would also be false if merely the play panel were
    // hidden.
    EXPECT_FALSE(ui->healthObj->activeSelf());
}

TEST_F(MenusTest, CountdownBarsShowTheValuePassedAndRefillWhenHidden) {
    Build();
    Frames(1);
    struct Bar {
        PowerUp kind;
        Image* image;
        GameObject* holder;  // the object shown and hidden
    };
    // Pairs each power-up with its image and the object that is toggled; just the first has a
    // holder of its own.
    const Bar bars[] = {{PowerUp::Item, ui->coundDownItem, ui->countDownItemObj},
                        {PowerUp::Aim, ui->countDownAim, &ui->countDownAim->gameObject()},
                        {PowerUp::Spread, ui->countDownDantoa, &ui->countDownDantoa->gameObject()},
                        {PowerUp::Laser, ui->countDownLaser, &ui->countDownLaser->gameObject()},
                        {PowerUp::Shield, ui->countDownShield, &ui->countDownShield->gameObject()},
                        {PowerUp::Magnet, ui->countDownMagnet, &ui->countDownMagnet->gameObject()}};
    for (const Bar& b : bars) {
        SCOPED_TRACE(Index(b.kind));
        GameObject* holder = b.holder;
        ui->ShowPowerUpBar(b.kind, 0.4f);
        EXPECT_TRUE(holder->activeSelf());
        EXPECT_EQ(b.image->fillAmount, 0.4f);
        ui->HidePowerUpBar(b.kind);
        EXPECT_FALSE(holder->activeSelf());
        EXPECT_EQ(b.image->fillAmount, 1.0f);
        // Hiding refilled the bar to 1, so 0.9 here shows that showing it again takes the value
        // passed and keeps nothing from the last use.
        ui->ShowPowerUpBar(b.kind, 0.9f);
        EXPECT_EQ(b.image->fillAmount, 0.9f);
    }
}

TEST_F(MenusTest, MoneyScoreAndRateLink) {
    Build();
    Frames(1);
    // 2 - 1 leaves 1, and the stored value, the ship's field and the label must all say so without
    // a separate refresh call.
    ship->AddMoney(2);
    ship->AddMoney(-1);
    EXPECT_EQ(Read(prefs(), PrefKeys::Money), 1);
    EXPECT_EQ(ship->Money, 1);
    EXPECT_EQ(ui->MoneyTxt->text, "1");
    // Coins count towards the score, whose label is brought up to date by the explicit call after
    // this.
    ship->AddCoin(250);
    ui->SetScorePlayPanel();
    EXPECT_EQ(ui->scoreText->text, "250");

    // The package name ends up as the id at the end of the opened address, after the store address
    // set in the scene.
    SystemOs::SetPackageName("com.example.skyraid");
    ui->PressButtonRate();
    EXPECT_THAT(SystemOs::OpenedUrls(),
                ::testing::ElementsAre("https://store.example.com/store/apps/details?id=com.example.skyraid"));
}

}  // namespace
}  // namespace sky
