#pragma once
// The real game from its loading screen on, flown by the built-in pilot with the command line's
// options: what the session-level benchmarks measure.

#include "app/Autopilot.h"
#include "app/CommandLine.h"
#include "platform/Engine.h"
#include "platform/SceneManager.h"
#include "platform/SystemOs.h"
#include "scenes/GameComponents.h"
#include "scenes/GameScenes.h"

inline void StartPilotedGame(sky::Engine& engine, const sky::CommandLine& command) {
    engine.os().SetPlatform(sky::Platform::Desktop);
    sky::GameComponents::RegisterAll(engine);
    sky::GameScenes::AddToBuild(engine);
    sky::Autopilot::Install(engine, command);
    engine.scenes().Activate(0);
}
