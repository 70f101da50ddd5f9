// The run controller half of UIManager: the run's state machine, its transitions and the clean-up of
// the playfield. The menus, options and HUD are in UIManagerMenus.cpp.
#include "flow/UIManager.h"

#include <utility>

#include "enemies/GenEnemy.h"
#include "flow/AdsLink.h"
#include "flow/GameTags.h"
#include "flow/Manager.h"
#include "flow/PrefKeys.h"
#include "platform/Engine.h"
#include "platform/ObjectPool.h"
#include "platform/SystemOs.h"
#include "platform/emitter/BulletPool.h"
#include "platform/render/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "playfield/ShakeCamera.h"
#include "ship/PlaneController.h"

namespace sky {
namespace {
void SetEndGame(bool ended) {
    if (Manager::Instance) Manager::Instance->isEndGame = ended;
}

constexpr Color kReviveDisabledTint{0.5f, 0.5f, 0.5f, 1};
constexpr Color kReviveEnabledTint{1, 1, 1, 1};
}  // namespace

UIManager* UIManager::Instance = nullptr;

UIManager::UIManager() {
    ExposeOperations();
}

void UIManager::Awake() {
    Instance = this;
    WriteSnapshot();
}

void UIManager::OnDestroy() {
    engine().RemoveSnapshotWriters(this);
    if (Instance == this) Instance = nullptr;
}

Animator* UIManager::bannerAnimator() const {
    return completeLevel->GetComponent<Animator>();
}

void UIManager::SetTimeScale(float scale) {
    engine().time().timeScale = scale;
}

// The right spawner always goes first, then the left.
void UIManager::SwitchSpawners(bool on) {
    genEnemy_Right->gameObject().SetActive(on);
    genEnemy_Left->gameObject().SetActive(on);
}

// The revive panel is not among the screens: it opens over the game-over screen.
void UIManager::ShowOnly(GameObject* screen) {
    for (GameObject* panel :
         {mainPanel, highScorePanel, optionPanel, playPanel, gameOverPanel, winPanel, pausePanel})
        panel->SetActive(panel == screen);
}

// --- start, pause, resume -------------------------------------------------------------------------

void UIManager::OnStartGame() {
    SetTimeScale(1);
    genEnemy_Left->level = 0;
    genEnemy_Right->level = 0;
    player->coin = 0;
    SwitchSpawners(true);
    player->OnStart();
    bgLevel->SetActive(Read(engine().prefs(), PrefKeys::Mode) == 0);
    ShowOnly(playPanel);
    SetEndGame(false);
}

void UIManager::OnContinueGame() {
    SetTimeScale(1);
    player->OnStart();
    ShowOnly(playPanel);
    SetEndGame(false);
    SwitchSpawners(true);
}

void UIManager::OnPauseGame() {
    AfterInterstitial(&UIManager::Pause2);
}

void UIManager::AfterInterstitial(void (UIManager::*next)()) {
    // On Android the transition waits for the ads service's callback, which comes a frame later at
    // the earliest; elsewhere it happens at once.
    if (!engine().os().IsAndroid() || !AdsLink::Ins()) {
        (this->*next)();
        return;
    }
    // One transition waits at a time: a pause asked under the ad changes nothing, while the end of
    // the run replaces a waiting pause (the run is over either way).
    if (waiting_) {
        if (next == &UIManager::GameOver2) waiting_ = next;
        return;
    }
    waiting_ = next;
    AdsLink::Ins()->ShowInterstitial([] {
        if (Instance) Instance->RunWaitingTransition();
    });
}

void UIManager::RunWaitingTransition() {
    if (auto next = std::exchange(waiting_, nullptr)) (this->*next)();
}

void UIManager::Pause2() {
    SetTimeScale(0);
    if (auto* shake = player->GetComponent<ShakeCamera>()) {
        shake->shakeTimer = -1;
        shake->shakeAmount = 0.1f;
    }
    ShowOnly(pausePanel);
}

void UIManager::OnResumeGame() {
    SetTimeScale(1);
    ShowOnly(playPanel);
}

// --- restart and home -----------------------------------------------------------------------------

// Expects the spawners off (game over, win, RestartBtnPausePanel): only the switching on inside
// OnStartGame starts new wave routines.
void UIManager::OnRestartGame() {
    genEnemy_Left->level = 0;
    genEnemy_Right->level = 0;
    OnStartGame();
    player->coin = 0;
    player->OnStart();
    DestroyGameObject();
    SwitchSpawners(true);
    levelText->gameObject().SetActive(false);
}

void UIManager::RestartBtnPausePanel() {
    SwitchSpawners(false);
    genEnemy_Left->level = 0;
    genEnemy_Right->level = 0;
    DestroyGameObject();
    if (Animator* anim = bannerAnimator()) anim->SetBool("levelAnim", false);
    SetTimeScale(1);
    OnRestartGame();
}

void UIManager::RestartBtnGameOverPanel() {
    OnRestartGame();
}

void UIManager::PressedButtonHomePausePanel() {
    player->gameObject().SetActive(false);
    DestroyGameObject();
    SwitchSpawners(false);
    levelText->gameObject().SetActive(false);
    if (Animator* anim = bannerAnimator()) anim->SetBool("levelAnim", false);
    ShowOnly(mainPanel);
    SetTimeScale(1);
}

// --- game over and revive -------------------------------------------------------------------------

void UIManager::OnGameOver() {
    if (AdsLink::Ins()) AdsLink::Ins()->HideBanner();
    AfterInterstitial(&UIManager::GameOver2);
}

void UIManager::GameOver2() {
    ShowOnly(gameOverPanel);
    DestroyGameObject();
    SwitchSpawners(false);
    SetScoreGameOverPanel();
    SetLevelGameOverPanel();
}

void UIManager::SetScoreGameOverPanel() {
    scoreTextGameOverPanel->text = std::to_string(player->coin);
    SaveBestScore(false);
}

// The best score of the current mode, stored only when strictly beaten; other modes store nothing.
void UIManager::SaveBestScore(bool classicOnly) {
    Preferences& prefs = engine().prefs();
    int mode = Read(prefs, PrefKeys::Mode);
    if (mode != 0 && (mode != 1 || classicOnly)) return;
    IntPref key = mode == 0 ? PrefKeys::ScoreClassic : PrefKeys::ScoreFreeStyle;
    if (player->coin > Read(prefs, key)) Write(prefs, key, player->coin);
}

void UIManager::SetLevelGameOverPanel() {
    if (Read(engine().prefs(), PrefKeys::Mode) != 0) {
        LevelObj->gameObject().SetActive(false);
        return;
    }
    LevelObj->gameObject().SetActive(true);
    levelTextGameOverPanel->text = std::to_string(genEnemy_Left->level + 1);
}

void UIManager::BtnReviveOnclick() {
    revivePanel->SetActive(true);
    int money = Read(engine().prefs(), PrefKeys::Money);
    moneyTextRevivePanel->text = std::to_string(money);  // so a greyed-out revive explains itself
    bool affordable = money >= kRevivePrice;
    BtnRevive->interactable = affordable;
    Image* picture = BtnRevive->targetGraphic ? BtnRevive->targetGraphic : BtnRevive->GetComponent<Image>();
    if (picture) picture->color = affordable ? kReviveEnabledTint : kReviveDisabledTint;
}

void UIManager::BtnExitRevive() {
    revivePanel->SetActive(false);
}

void UIManager::BtnYesRevive() {
    Preferences& prefs = engine().prefs();
    Write(prefs, PrefKeys::Money, Read(prefs, PrefKeys::Money) - kRevivePrice);
    SetMoney();
    SetTimeScale(1);
    player->OnStart();
    ShowOnly(playPanel);
    revivePanel->SetActive(false);
    SetEndGame(false);
    SwitchSpawners(true);
    if (AdsLink::Ins()) AdsLink::Ins()->ShowBanner();
}

// --- win and the level banner ---------------------------------------------------------------------

void UIManager::OnWinGame() {
    ShowOnly(winPanel);
    player->gameObject().SetActive(false);
    DestroyGameObject();
    SwitchSpawners(false);
    SetScoreWinPanel();
}

// The win is reached only in Classic; the endless mode never raises it.
void UIManager::SetScoreWinPanel() {
    scoreTextWinPanel->text = std::to_string(player->coin);
    SaveBestScore(true);
}

void UIManager::OnCompleteLevel() {
    if (Animator* anim = bannerAnimator()) anim->SetBool("levelAnim", true);
    SetLevelText();
    levelText->gameObject().SetActive(true);
}

void UIManager::SetLevelText() {
    int n = genEnemy_Left->level + 1;
    levelText->text = "Level " + std::to_string(n);
    levelTextPlayPanel->text = n <= 9 ? "0" + std::to_string(n) : std::to_string(n);
}

// Runs only at transitions: three searches of the whole scene by tag. What the run left pending (its
// ship's death explosion, a transition waiting for its ad) ends with it.
void UIManager::DestroyGameObject() {
    player->DropDeathExplosion();
    waiting_ = nullptr;
    genEnemy_Right->DestroyAllChildren();
    genEnemy_Left->DestroyAllChildren();
    for (GameObject* item : engine().FindGameObjectsWithTag(GameTags::Item)) engine().pool().Recycle(*item);
    for (GameObject* bullet : engine().FindGameObjectsWithTag(GameTags::EnemyBullet))
        BulletPool::Release(*bullet, false);
    for (GameObject* bullet : engine().FindGameObjectsWithTag(GameTags::PlayerBullet))
        BulletPool::Release(*bullet, false);
}

}  // namespace sky
