#pragma once
// The run controller and the HUD: which screen the player sees and whether a run is going on.
// Screens are panels shown and hidden as a whole. A run: Main menu -> Playing <-> Paused; Playing ->
// Dying -> Game over, back to Playing through a paid revive or a free continue; in Classic, Playing ->
// Won after the last level. The time scale is 0 only while the pause screen is shown.
// The handlers of the on-screen controls are bound to their controls by name in the scene.

#include <string>
#include <utility>

#include "platform/Component.h"
#include "ship/PowerUp.h"

namespace sky {

class Text;
class Image;
class Slider;
class Button;
class Animator;
class PlaneController;
class GenEnemy;

class UIManager : public Component {
  public:
    /// The one run controller; set when the component is created.
    static UIManager* Instance;
    /// What a revive costs, in money.
    static constexpr int kRevivePrice = 750;

    // Editor references, in the order of the scene's fields.
    Text* scoreClassic = nullptr;
    Text* scoreFreeStyle = nullptr;
    GameObject* touchMoveOptionPanel = nullptr;
    GameObject* directMoveOptionPanel = nullptr;
    GameObject* mainPanel = nullptr;
    GameObject* optionPanel = nullptr;
    GameObject* highScorePanel = nullptr;
    Slider* audioSlider = nullptr;
    PlaneController* player = nullptr;
    GenEnemy* genEnemy_Left = nullptr;
    GenEnemy* genEnemy_Right = nullptr;
    Image* healthBar = nullptr;
    Image* coundDownItem = nullptr;
    Image* countDownAim = nullptr;
    Image* countDownDantoa = nullptr;
    Image* countDownLaser = nullptr;
    Image* countDownShield = nullptr;
    Image* countDownMagnet = nullptr;
    Text* scoreText = nullptr;
    Text* levelText = nullptr;
    Text* scoreTextGameOverPanel = nullptr;
    Text* levelTextGameOverPanel = nullptr;
    Text* levelTextPlayPanel = nullptr;
    Text* LevelObj = nullptr;
    Text* scoreTextWinPanel = nullptr;
    Image* sound = nullptr;
    Image* sound1 = nullptr;
    GameObject* playPanel = nullptr;
    GameObject* winPanel = nullptr;
    GameObject* gameOverPanel = nullptr;
    GameObject* pausePanel = nullptr;
    GameObject* revivePanel = nullptr;
    GameObject* completeLevel = nullptr;
    GameObject* healthObj = nullptr;
    GameObject* countDownItemObj = nullptr;
    GameObject* touchMove = nullptr;
    GameObject* directMove = nullptr;
    GameObject* bgLevel = nullptr;
    std::string activeSound;
    std::string deactiveSound;
    Text* MoneyTxt = nullptr;
    Button* BtnRevive = nullptr;
    Text* moneyTextRevivePanel = nullptr;  ///< the balance, beside the revive price
    /// The store's web address (scheme and host) for the rate page; a setting.
    std::string storeAddress;

    UIManager();
    void Load(ContentReader& reader) override;
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDestroy() override;

    // --- run controller -----------------------------------------------------------------------------
    void OnStartGame();
    void OnContinueGame();
    void OnPauseGame();
    void Pause2();
    void OnResumeGame();
    void OnRestartGame();
    void RestartBtnPausePanel();
    void RestartBtnGameOverPanel();
    void PressedButtonHomePausePanel();
    void OnGameOver();
    void GameOver2();
    void SetScoreGameOverPanel();
    void SetLevelGameOverPanel();
    void BtnReviveOnclick();
    void BtnExitRevive();
    void BtnYesRevive();
    void OnWinGame();
    void SetScoreWinPanel();
    void OnCompleteLevel();
    void SetLevelText();
    void DestroyGameObject();

    // --- menus and options ----------------------------------------------------------------------------
    void PressedButtonClassic();
    void PressedButtonFreestyle();
    void PressedButtonHighScore();
    void PressedButtonSetting();
    void PressedButtonBack();
    void PressedButtonSound();
    void ChangeAudioSlider();
    void PressedTouchButton();
    void PressedDirectButton();
    void PressedTouchButtonOptionPanel();
    void PressedDirectButtonOptionPanel();
    void PressButtonRate();

    // --- HUD ------------------------------------------------------------------------------------------
    void SetMoney();
    void SetScorePlayPanel();
    void SetHealthBarPlayPanel();
    /// Shows the power-up's bar filled to `fill` (the share of its time left), passed on unchanged.
    void ShowPowerUpBar(PowerUp kind, float fill);
    /// Hides the bar and puts it back to full, so its next show starts full even before an update.
    void HidePowerUpBar(PowerUp kind);

  private:
    void ExposeOperations();
    void LoadReferences(ContentReader& reader);
    void WriteSnapshot();
    Animator* bannerAnimator() const;
    void SetTimeScale(float scale);
    void AfterInterstitial(void (UIManager::*next)());
    void RunWaitingTransition();
    void SwitchSpawners(bool on);
    void SaveBestScore(bool classicOnly);
    void ShowSoundIcons(bool on);
    /// The power-up's bar and the object shown and hidden with it.
    std::pair<GameObject*, Image*> PowerUpBar(PowerUp kind) const;
    /// Shows one screen and hides every other.
    void ShowOnly(GameObject* screen);
    void ChooseSteering(bool touch);
    void ShowSteering(bool touch);

    /// The transition (pause or game over) waiting for its interstitial, if any.
    void (UIManager::*waiting_)() = nullptr;
};

}  // namespace sky
