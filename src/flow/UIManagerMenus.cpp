// The player-facing half of UIManager: its editor fields, the start-up, the menu and option handlers
// and the HUD setters.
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
void Show(GameObject* o) {
    o->SetActive(true);
}
void Hide(GameObject* o) {
    o->SetActive(false);
}

// A missing reference is a defect of the scene: it stops start-up instead of failing mid-run.
template <class T>
void Required(ContentReader& r, std::string_view field, T*& out) {
    r.Require(field);
    r.ReadRef(field, out);
}

// Bars show the value passed on unchanged; the image draws at most its whole picture.
void ShowBar(GameObject* holder, Image* bar, float time) {
    Show(holder);
    bar->fillAmount = time;
}

// A hidden bar is put back to full, so the next show starts full even before its first update.
void HideBar(GameObject* holder, Image* bar) {
    Hide(holder);
    bar->fillAmount = 1.0f;
}
}  // namespace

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
    for (const auto& [name, op] : operations) Expose(name, [this, op = op] { (this->*op)(); });
}

void UIManager::Load(ContentReader& r) {
    LoadReferences(r);
}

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

void UIManager::OnEnable() {
    SetMoney();
}

void UIManager::Start() {
    Preferences& prefs = engine().prefs();
    if (Read(prefs, PrefKeys::IsSetAudio) == 0) {
        Write(prefs, PrefKeys::Audio, 1.0f);
        Write(prefs, PrefKeys::IsSetAudio, 1);
    }
    AnalyticsLog::LogEvent("QZV");
    // The menu shows no ship: it waits at its spawn point, out of sight, until a run starts it.
    player->gameObject().SetActive(false);
    scoreClassic->text = std::to_string(Read(prefs, PrefKeys::ScoreClassic));
    scoreFreeStyle->text = std::to_string(Read(prefs, PrefKeys::ScoreFreeStyle));
    if (Read(prefs, PrefKeys::Move) != 0) {
        Hide(directMoveOptionPanel);
        Show(touchMoveOptionPanel);
        Hide(directMove);
        Show(touchMove);
    } else {
        Show(directMoveOptionPanel);
        Hide(touchMoveOptionPanel);
        Show(directMove);
        Hide(touchMove);
    }
    ShowSoundIcons(Read(prefs, PrefKeys::Audio) > 0.0f);
    audioSlider->SetValueWithoutNotify(Read(prefs, PrefKeys::Audio));
}

void UIManager::ShowSoundIcons(bool on) {
    sound->sprite = on ? activeSound : deactiveSound;
    sound1->sprite = on ? activeSound : deactiveSound;
}

// --- main menu ------------------------------------------------------------------------------------

void UIManager::PressedButtonClassic() {
    Write(engine().prefs(), PrefKeys::Mode, 0);
    OnStartGame();
}

void UIManager::PressedButtonFreestyle() {
    Write(engine().prefs(), PrefKeys::Mode, 1);
    OnStartGame();
}

void UIManager::PressedButtonHighScore() {
    Hide(mainPanel);
    Show(highScorePanel);
    Hide(optionPanel);
    Hide(playPanel);
    Hide(gameOverPanel);
    Hide(winPanel);
    Hide(pausePanel);
    scoreClassic->text = std::to_string(Read(engine().prefs(), PrefKeys::ScoreClassic));
    scoreFreeStyle->text = std::to_string(Read(engine().prefs(), PrefKeys::ScoreFreeStyle));
}

void UIManager::PressedButtonSetting() {
    Hide(mainPanel);
    Hide(highScorePanel);
    Show(optionPanel);
    Hide(playPanel);
    Hide(gameOverPanel);
    Hide(winPanel);
    Hide(pausePanel);
}

void UIManager::PressedButtonBack() {
    Show(mainPanel);
    Hide(highScorePanel);
    Hide(optionPanel);
    Hide(playPanel);
    Hide(gameOverPanel);
    Hide(winPanel);
    Hide(pausePanel);
    levelText->gameObject().SetActive(false);
    if (Animator* anim = bannerAnimator()) anim->SetBool("levelAnim", false);
    SetTimeScale(1);
}

void UIManager::PressButtonRate() {
    SystemOs::OpenUrl(storeAddress + "/store/apps/details?id=" + SystemOs::PackageName());
}

// --- sound ----------------------------------------------------------------------------------------

// Switching on always restores full volume, whatever the slider showed before muting.
void UIManager::PressedButtonSound() {
    Preferences& prefs = engine().prefs();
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
    Write(prefs, PrefKeys::Audio, audioSlider->value());
    engine().audio().SetMasterVolume(Read(prefs, PrefKeys::Audio));
    sound->sprite = Read(prefs, PrefKeys::Audio) > 0.0f ? activeSound : deactiveSound;
}

// --- steering choice: the option screen's pair also restores the time scale -----------------------

void UIManager::PressedTouchButton() {
    Write(engine().prefs(), PrefKeys::Move, 1);
    Hide(directMove);
    Show(touchMove);
    Hide(directMoveOptionPanel);
    Show(touchMoveOptionPanel);
}

void UIManager::PressedDirectButton() {
    Write(engine().prefs(), PrefKeys::Move, 0);
    Show(directMove);
    Hide(touchMove);
    Show(directMoveOptionPanel);
    Hide(touchMoveOptionPanel);
}

void UIManager::PressedTouchButtonOptionPanel() {
    Write(engine().prefs(), PrefKeys::Move, 1);
    SetTimeScale(1);
    Hide(directMoveOptionPanel);
    Show(touchMoveOptionPanel);
    Hide(directMove);
    Show(touchMove);
}

void UIManager::PressedDirectButtonOptionPanel() {
    Write(engine().prefs(), PrefKeys::Move, 0);
    SetTimeScale(1);
    Show(directMoveOptionPanel);
    Hide(touchMoveOptionPanel);
    Show(directMove);
    Hide(touchMove);
}

// --- HUD ------------------------------------------------------------------------------------------

void UIManager::SetMoney() {
    MoneyTxt->text = std::to_string(Read(engine().prefs(), PrefKeys::Money));
}

void UIManager::SetScorePlayPanel() {
    scoreText->text = std::to_string(player->coin);
}

void UIManager::SetHealthBarPlayPanel() {
    if (Read(engine().prefs(), PrefKeys::Mode) != 0) {
        Hide(healthObj);
        return;
    }
    Show(healthObj);
    healthBar->fillAmount = player->preHP / player->HPmax;
}

void UIManager::ActiveCountDownItem(float time) {
    ShowBar(countDownItemObj, coundDownItem, time);
}
void UIManager::ActiveCountDownAim(float time) {
    ShowBar(&countDownAim->gameObject(), countDownAim, time);
}
void UIManager::ActiveCountDownDantoa(float time) {
    ShowBar(&countDownDantoa->gameObject(), countDownDantoa, time);
}
void UIManager::ActiveCountDownLaser(float time) {
    ShowBar(&countDownLaser->gameObject(), countDownLaser, time);
}
void UIManager::ActiveCountDownShield(float time) {
    ShowBar(&countDownShield->gameObject(), countDownShield, time);
}
void UIManager::ActiveCountDownMagnet(float time) {
    ShowBar(&countDownMagnet->gameObject(), countDownMagnet, time);
}

void UIManager::DeactiveCountDownItem() {
    HideBar(countDownItemObj, coundDownItem);
}
void UIManager::DeactiveCountDownAim() {
    HideBar(&countDownAim->gameObject(), countDownAim);
}
void UIManager::DeactiveCountDownDantoa() {
    HideBar(&countDownDantoa->gameObject(), countDownDantoa);
}
void UIManager::DeactiveCountDownLaser() {
    HideBar(&countDownLaser->gameObject(), countDownLaser);
}
void UIManager::DeactiveCountDownShield() {
    HideBar(&countDownShield->gameObject(), countDownShield);
}
void UIManager::DeactiveCountDownMagnet() {
    HideBar(&countDownMagnet->gameObject(), countDownMagnet);
}

}  // namespace sky
