#pragma once
// The real game as the benchmarks drive it: the engine with every game component and both scenes, the
// built-in pilot installed from a command line, and helpers to reach the main menu and a run.

#include <filesystem>
#include <memory>

#include "app/Autopilot.h"
#include "flow/UIManager.h"
#include "platform/Engine.h"
#include "platform/SceneManager.h"
#include "platform/SystemOs.h"
#include "scenes/GameComponents.h"
#include "scenes/GameScenes.h"
#include "services/ServiceSession.h"

namespace bench {

class GameSession {
  public:
    static constexpr float kFrame = 1.0f / 60.0f;

    /// A fresh data folder each time, so no stored state carries over between runs.
    explicit GameSession(const sky::CommandLine& command, const char* name = "skyraid-bench-session")
        : data_(std::filesystem::temp_directory_path() / name) {
        std::filesystem::remove_all(data_);
        engine_ = std::make_unique<sky::Engine>(
            sky::Engine::Options{.seed = 1, .assetsDir = SKY_SOURCE_ASSETS, .dataDir = data_});
        sky::GameComponents::RegisterAll(*engine_);
        sky::GameScenes::AddToBuild(*engine_);
        sky::Autopilot::Install(*engine_, command);
        sky::ServiceSession::Prepare(*engine_, sky::Platform::Desktop);  // no interstitials in the way
        engine_->scenes().Activate(0);
    }
    ~GameSession() {
        engine_.reset();
        std::error_code ec;
        std::filesystem::remove_all(data_, ec);
    }

    sky::Engine& engine() { return *engine_; }
    void Frame() { engine_->Frame(kFrame); }
    /// Runs frames until the main menu takes input (at most `limit`); returns how many it ran, 0 if the
    /// menu never did. The menu panel is up from the scene's own content a frame before the run
    /// controller's first frame sets the menu up (the ship put away among the rest), so it must have
    /// shown for two frames: a run started earlier would lose its ship to that set-up.
    int RunToMenu(int limit = 600) {
        for (int i = 0, shown = 0; i < limit; ++i) {
            Frame();
            const sky::UIManager* ui = sky::UIManager::Instance;
            shown = ui && ui->mainPanel && ui->mainPanel->activeInHierarchy() ? shown + 1 : 0;
            if (shown == 2) return i + 1;
        }
        return 0;
    }
    /// Presses Classic as the menu's button does and runs `seconds` of play.
    void StartClassic(float seconds) {
        sky::UIManager::Instance->PressedButtonClassic();
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) Frame();
    }

  private:
    std::filesystem::path data_;
    std::unique_ptr<sky::Engine> engine_;
};

}  // namespace bench
