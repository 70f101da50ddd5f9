/*
 * Exposes LoadGame by name, and Start schedules that same name, so the two strings must match.
 */
#include "flow/StartGame.h"

#include "platform/Engine.h"
#include "platform/SceneManager.h"

namespace sky {

StartGame::StartGame() {
    Expose("LoadGame", [this] { LoadGame(); });
}

void StartGame::Start() {
    Invoke("LoadGame", 0.5f);
}

void StartGame::LoadGame() {
    engine().scenes().LoadScene("MainScene");
}

}  // namespace sky
