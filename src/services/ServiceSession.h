#pragma once
// What a session sets up for the services: the app's identity (package id from
// assets/settings/app.json, platform, headless), the asset folder that "asset:" downloads read, and
// the scripted-session commands that act on ads:
//   ad close | ad click | ad reward | ad fail [banner|interstitial|video]
// (close, click through or finish the open ad; fail the loads in progress, or the next load).

#include <optional>

#include "platform/SystemOs.h"

namespace sky {

class Engine;
class ScriptSession;

class ServiceSession {
  public:
    /// Once, after the engine is made. `houseAds`: the drawn house ads instead of the scripted SDK
    /// (default: in a window only; a replay uses the SDK it was recorded with). Throws ContentError
    /// when app.json is bad.
    static void Prepare(Engine& engine, Platform platform, std::optional<bool> houseAds = std::nullopt);
    /// Whether the ads service draws house ads in this session.
    static bool HouseAds(const Engine& engine);
    static void AddCommands(ScriptSession& session);
};

}  // namespace sky
