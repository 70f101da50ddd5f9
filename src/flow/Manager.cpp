/*
 * Publishes itself as Instance, adds isEndGame to the snapshot, and applies touch and volume
 * settings on Start.
 */
#include "flow/Manager.h"

#include <nlohmann/json.hpp>

#include "flow/PrefKeys.h"
#include "platform/Engine.h"
#include "platform/audio/Audio.h"

namespace sky {

Manager* Manager::Instance = nullptr;

void Manager::Awake() {
    Instance = this;
    engine().AddSnapshotWriter(
        "isEndGame", [this](nlohmann::json& s) { s["isEndGame"] = isEndGame; }, this);
}

void Manager::Start() {
    engine().input().multiTouchEnabled = false;
    engine().audio().SetMasterVolume(Read(engine().prefs(), PrefKeys::Audio));
}

void Manager::OnDestroy() {
    // The writer captures this, so it has to go with the component.
    engine().RemoveSnapshotWriters(this);
    if (Instance == this) Instance = nullptr;
}

}  // namespace sky
