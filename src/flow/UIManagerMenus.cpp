// The player-facing half of UIManager: its editor fields, the start-up, the menu and option handlers
// and the HUD setters.
#include <array>
#include <string>

#include "enemies/GenEnemy.h"
#include "flow/AnalyticsLog.h"
#include "flow/PrefKeys.h"
#include "flow/UIManager.h"
#include "platform/ContentReader.h"
#include "platform/Engine.h"
#include "platform/SystemOs.h"
#include "platform/audio/Audio.h"
#include "platform/render/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "ship/PlaneController.h"

namespace sky {
namespace {
// A missing reference is a defect of the scene: it stops start-up instead of failing mid-run.
template <class T>
void Required(ContentReader& r, std::string_view field, T*& out) {
    // Takes the pointer by reference so the member itself is filled and T follows from its type.
    // ManagerLoading reads its image with ReadRef alone and tests it for null; fields read here
    // are used without such tests.
    r.Require(field);
    r.ReadRef(field, out);
}

}  // namespace

// Runs from the constructor and makes the handlers callable by name, which is how scene controls
// reach them. The text is the contract with the scene: renaming a method is harmless, renaming its
// string breaks the binding. Pause2 and GameOver2 are not listed, because here they are reached
// through AfterInterstitial.
void UIManager::ExposeOperations() {
    const std::pair<const char*, void (UIManager::*)()> operations[] = {
        {"OnStartGame", &UIManager::OnStartGame},
        {"OnContinueGame", &UIManager::OnContinueGame},
        {"OnPauseGame", &UIManager::OnPauseGame},
        {"OnResumeGame", &UIManager::OnResumeGame},
        {"OnRestartGame", &UIManager::OnRestartGame},
        {"RestartBtnPausePanel", &UIManager::RestartBtnPausePanel},
        {"RestartBtnGameOverPanel", &UIManager::RestartBtnGameOverPanel},
        {"PressedButtonHomePausePanel", &UIManager::PressedButtonHomePausePanel},
        {"BtnReviveOnclick", &UIManager::BtnReviveOnclick},
        {"BtnExitRevive", &UIManager::BtnExitRevive},
        {"BtnYesRevive", &UIManager::BtnYesRevive},
        {"PressedButtonClassic", &UIManager::PressedButtonClassic},
        {"PressedButtonFreestyle", &UIManager::PressedButtonFreestyle},
        {"PressedButtonHighScore", &UIManager::PressedButtonHighScore},
        {"PressedButtonSetting", &UIManager::PressedButtonSetting},
        {"PressedButtonBack", &UIManager::PressedButtonBack},
        {"PressedButtonSound", &UIManager::PressedButtonSound},
        {"ChangeAudioSlider", &UIManager::ChangeAudioSlider},
        {"PressedTouchButton", &UIManager::PressedTouchButton},
        {"PressedDirectButton", &UIManager::PressedDirectButton},
        {"PressedTouchButtonOptionPanel", &UIManager::PressedTouchButtonOptionPanel},
        {"PressedDirectButtonOptionPanel", &UIManager::PressedDirectButtonOptionPanel},
        {"PressButtonRate", &UIManager::PressButtonRate},
    };
    // The member pointer is copied into the lambda, since the table is a local array that is gone
    // once this function returns.
    for (const auto& [name, op] : operations) Expose(name, [this, op = op] { (this->*op)(); });
}

void UIManager::Load(ContentReader& r) {
    LoadReferences(r);
}

// The other methods dereference these members without checking them, so a new reference should be
// read through Required as well, or be tested wherever it is used.
void UIManager::LoadReferences(ContentReader& r) {
    Required(r, "scoreClassic", scoreClassic);
    Required(r, "scoreFreeStyle", scoreFreeStyle);
    Required(r, "touchMoveOptionPanel", touchMoveOptionPanel);
    Required(r, "directMoveOptionPanel", directMoveOptionPanel);
    Required(r, "mainPanel", mainPanel);
    Required(r, "optionPanel", optionPanel);
    Required(r, "highScorePanel", highScorePanel);
    Required(r, "audioSlider", audioSlider);
    Required(r, "player", player);
    Required(r, "genEnemy_Left", genEnemy_Left);
    Required(r, "genEnemy_Right", genEnemy_Right);
    Required(r, "healthBar", healthBar);
    Required(r, "coundDownItem", coundDownItem);
    Required(r, "countDownAim", countDownAim);
    Required(r, "countDownDantoa", countDownDantoa);
    Required(r, "countDownLaser", countDownLaser);
    Required(r, "countDownShield", countDownShield);
    Required(r, "countDownMagnet", countDownMagnet);
    Required(r, "scoreText", scoreText);
    Required(r, "levelText", levelText);
    Required(r, "scoreTextGameOverPanel", scoreTextGameOverPanel);
    Required(r, "levelTextGameOverPanel", levelTextGameOverPanel);
    Required(r, "levelTextPlayPanel", levelTextPlayPanel);
    Required(r, "LevelObj", LevelObj);
    Required(r, "scoreTextWinPanel", scoreTextWinPanel);
    Required(r, "sound", sound);
    Required(r, "sound1", sound1);
    Required(r, "playPanel", playPanel);
    Required(r, "winPanel", winPanel);
    Required(r, "gameOverPanel", gameOverPanel);
    Required(r, "pausePanel", pausePanel);
    Required(r, "revivePanel", revivePanel);
    Required(r, "completeLevel", completeLevel);
    Required(r, "healthObj", healthObj);
    Required(r, "countDownItemObj", countDownItemObj);
    Required(r, "touchMove", touchMove);
    Required(r, "directMove", directMove);
    Required(r, "bgLevel", bgLevel);
    // Sprites are kept as strings, not pointers, so Required does not fit them and each needs its
    // own Require call.
    r.Require("activeSound");
    r.ReadSprite("activeSound", activeSound);
    r.Require("deactiveSound");
    r.ReadSprite("deactiveSound", deactiveSound);
    Required(r, "MoneyTxt", MoneyTxt);
    Required(r, "BtnRevive", BtnRevive);
    Required(r, "moneyTextRevivePanel", moneyTextRevivePanel);
    r.Require("storeAddress");
    r.Read("storeAddress", storeAddress);
}

// Redraws the balance at every enable. MoneyTxt is used at once, so Load has to have run before.
void UIManager::OnEnable() {
    SetMoney();
}

void UIManager::Start() {
    Preferences& prefs = engine().prefs();
    // An absent Audio key reads as 0, which means muted. Writing 1.0 before the reads below makes
    // a first launch show the sound icons as on and the slider full. IsSetAudio then stops later
    // launches from overwriting the choice of a player who muted the game.
    if (Read(prefs, PrefKeys::IsSetAudio) == 0) {
        Write(prefs, PrefKeys::Audio, 1.0f);
        Write(prefs, PrefKeys::IsSetAudio, 1);
    }
    // No reach is given, so the default applies and the event is meant for the analytics service
    // alone. If no route is set yet, it is only recorded.
    AnalyticsLog::LogEvent("QZV");
    // The menu shows no ship: it waits at its spawn point, out of sight, until a run starts it.
    player->gameObject().SetActive(false);
    scoreClassic->text = std::to_string(Read(prefs, PrefKeys::ScoreClassic));
    scoreFreeStyle->text = std::to_string(Read(prefs, PrefKeys::ScoreFreeStyle));
    ShowSteering(Read(prefs, PrefKeys::Move) != 0);
    ShowSoundIcons(Read(prefs, PrefKeys::Audio) > 0.0f);
    // Setting the value without notification keeps this start-up step from counting as a slider
    // change, which would write the volume back through ChangeAudioSlider.
    audioSlider->SetValueWithoutNotify(Read(prefs, PrefKeys::Audio));
}

void UIManager::ShowSoundIcons(bool on) {
    sound->sprite = on ? activeSound : deactiveSound;
    sound1->sprite = on ? activeSound : deactiveSound;
}

// --- main menu ------------------------------------------------------------------------------------

void UIManager::PressedButtonClassic() {
    // The mode must be stored before OnStartGame, which reads it back to decide whether bgLevel is
    // shown. The score and health bar code read the same key later in the run.
    Write(engine().prefs(), PrefKeys::Mode, 0);
    OnStartGame();
}

void UIManager::PressedButtonFreestyle() {
    Write(engine().prefs(), PrefKeys::Mode, 1);
    OnStartGame();
}

void UIManager::PressedButtonHighScore() {
    ShowOnly(highScorePanel);
    // Start filled these labels once, but SaveBestScore may have stored a higher score since, so
    // they are read again on each visit.
    scoreClassic->text = std::to_string(Read(engine().prefs(), PrefKeys::ScoreClassic));
    scoreFreeStyle->text = std::to_string(Read(engine().prefs(), PrefKeys::ScoreFreeStyle));
}

void UIManager::PressedButtonSetting() {
    ShowOnly(optionPanel);
}

// Returns to the main menu and removes what may be left of the level banner. It leaves the ship,
// the spawners and the bullets as they are; PressedButtonHomePausePanel is the handler that also
// clears a run.
void UIManager::PressedButtonBack() {
    ShowOnly(mainPanel);
    levelText->gameObject().SetActive(false);
    if (Animator* anim = bannerAnimator()) anim->SetBool("levelAnim", false);
    SetTimeScale(1);
}

void UIManager::PressButtonRate() {
    // The path starts with a slash, so storeAddress is expected to end without one.
    SystemOs::OpenUrl(storeAddress + "/store/apps/details?id=" + SystemOs::PackageName());
}

// --- sound ----------------------------------------------------------------------------------------

// Switching on always restores full volume, whatever the slider showed before muting.
void UIManager::PressedButtonSound() {
    Preferences& prefs = engine().prefs();
    // Any volume above 0 counts as on. From a stored 0.3 the first press writes 0 and the second
    // writes 1.0, because the 0.3 is kept nowhere.
    if (Read(prefs, PrefKeys::Audio) > 0.0f) {
        ShowSoundIcons(false);
        Write(prefs, PrefKeys::Audio, 0.0f);
        engine().audio().SetMasterVolume(0.0f);
    } else {
        ShowSoundIcons(true);
        Write(prefs, PrefKeys::Audio, 1.0f);
        engine().audio().SetMasterVolume(1.0f);
    }
    audioSlider->SetValueWithoutNotify(Read(prefs, PrefKeys::Audio));
}

// Only the first icon follows the slider.
void UIManager::ChangeAudioSlider() {
    Preferences& prefs = engine().prefs();
    // The slider value is stored first, and the mixer and icon then use what the store returns, so
    // all three agree. Dragging to 0 is the same state as muting, so the next press of the sound
    // button goes to full volume.
    Write(prefs, PrefKeys::Audio, audioSlider->value());
    engine().audio().SetMasterVolume(Read(prefs, PrefKeys::Audio));
    sound->sprite = Read(prefs, PrefKeys::Audio) > 0.0f ? activeSound : deactiveSound;
}

// --- steering choice: the option screen's pair also restores the time scale -----------------------

void UIManager::ChooseSteering(bool touch) {
    // Start reads this key back, so the choice also decides which controls are shown at the next
    // launch.
    Write(engine().prefs(), PrefKeys::Move, touch ? 1 : 0);
    ShowSteering(touch);
}

// The play screen's control and the option screen's choice always show the same steering.
void UIManager::ShowSteering(bool touch) {
    // Each pair gets opposite states, so exactly one object of it is active after the call.
    directMove->SetActive(!touch);
    touchMove->SetActive(touch);
    directMoveOptionPanel->SetActive(!touch);
    touchMoveOptionPanel->SetActive(touch);
}

void UIManager::PressedTouchButton() {
    ChooseSteering(true);
}

void UIManager::PressedDirectButton() {
    ChooseSteering(false);
}

void UIManager::PressedTouchButtonOptionPanel() {
    SetTimeScale(1);
    ChooseSteering(true);
}

void UIManager::PressedDirectButtonOptionPanel() {
    SetTimeScale(1);
    ChooseSteering(false);
}

// --- HUD ------------------------------------------------------------------------------------------

void UIManager::SetMoney() {
    // Reads the stored balance instead of keeping a copy, so a caller that changes the money has
    // to write it first, as BtnYesRevive does.
    MoneyTxt->text = std::to_string(Read(engine().prefs(), PrefKeys::Money));
}

void UIManager::SetScorePlayPanel() {
    // The running score is the ship's coin count, the same number the end screens show and
    // SaveBestScore compares.
    scoreText->text = std::to_string(player->coin);
}

void UIManager::SetHealthBarPlayPanel() {
    // Health is shown in Classic only. Other modes hide the bar and return before the division, so
    // HPmax matters here only in Classic, where it must not be 0.
    bool classic = Read(engine().prefs(), PrefKeys::Mode) == 0;
    healthObj->SetActive(classic);
    if (!classic) return;
    healthBar->fillAmount = player->preHP / player->HPmax;
}

// The general countdown's bar sits in a holder of its own; every other bar is shown and hidden itself.
std::pair<GameObject*, Image*> UIManager::PowerUpBar(PowerUp kind) const {
    // Index(kind) picks the slot, so the images must stand in the order of the PowerUp kinds. If
    // kPowerUpKinds grew without a new image here, the last slot would be null and the return
    // below would dereference it.
    const std::array<Image*, kPowerUpKinds> bars{coundDownItem,  countDownAim,    countDownDantoa,
                                                 countDownLaser, countDownShield, countDownMagnet};
    Image* bar = bars[Index(kind)];
    return {kind == PowerUp::Item ? countDownItemObj : &bar->gameObject(), bar};
}

// The image draws at most its whole picture, whatever the fill passed.
void UIManager::ShowPowerUpBar(PowerUp kind, float fill) {
    // The pair holds pointers, so the bindings are copies but the changes reach the real scene
    // objects.
    auto [holder, bar] = PowerUpBar(kind);
    holder->SetActive(true);
    bar->fillAmount = fill;
}

void UIManager::HidePowerUpBar(PowerUp kind) {
    auto [holder, bar] = PowerUpBar(kind);
    holder->SetActive(false);
    bar->fillAmount = 1.0f;
}

}  // namespace sky
