/*
 * Passes the session's platform, headless state, asset root and package id to the static settings
 * of SystemOs and WebRequest, and keeps the house-ads choice for later. Prepare has to run before
 * the ads component wakes, because API asks HouseAds in its Awake to pick an SDK. The "ad" command
 * looks up API::Ins each time it runs, so it can be added before a service exists.
 */
#include "services/ServiceSession.h"

#include <optional>

#include "app/ScriptSession.h"
#include "platform/ContentError.h"
#include "platform/Engine.h"
#include "platform/Resources.h"
#include "platform/WebRequest.h"
#include "platform/services/AdsSdk.h"
#include "services/ServiceHosts.h"
#include "services/ads/API.h"

namespace sky {
namespace {
constexpr const char* kAppFile = "settings/app.json";
// Holds no value while no choice was given, which is different from a choice of false.
std::optional<bool> gHouseAds;

std::string AdCommand(const std::vector<std::string>& args) {
    const char* usage = "'ad' needs close, click, reward or fail [banner|interstitial|video]";
    if (args.empty()) return usage;
    if (!API::Ins) return "no ads service is running";
    AdsSdk& sdk = API::Ins->sdk();
    const std::string& action = args[0];
    if (action != "fail" && args.size() != 1) return "'ad " + action + "' takes nothing more";
    if (action == "close") return sdk.Close();
    if (action == "click") return sdk.Click();
    if (action == "reward") return sdk.Reward();
    if (action != "fail") return usage;
    // "ad fail" alone names no format, while "ad fail video" names the rewarded video.
    if (args.size() == 1) return sdk.FailLoading(std::nullopt);
    if (args.size() > 2) return usage;
    if (args[1] == "banner") return sdk.FailLoading(AdFormat::Banner);
    if (args[1] == "interstitial") return sdk.FailLoading(AdFormat::Interstitial);
    if (args[1] == "video") return sdk.FailLoading(AdFormat::RewardedVideo);
    return usage;
}
}  // namespace

void ServiceSession::Prepare(Engine& engine, Platform platform, std::optional<bool> houseAds) {
    gHouseAds = houseAds;
    SystemOs::SetHeadless(engine.headless());
    SystemOs::SetPlatform(platform);
    WebRequest::SetAssetRoot(engine.resources().root());
    // Having no app file is allowed and leaves the package name unset; a file that exists must
    // hold a valid id.
    if (!engine.resources().Exists(kAppFile)) return;
    const auto& app = engine.resources().Json(kAppFile);
    bool named = app.is_object() && app.contains("packageId") && app["packageId"].is_string();
    // A missing or non-text id becomes empty text, which IsPackageId refuses, so these cases share
    // the error below with malformed ids.
    std::string package = named ? app["packageId"].get<std::string>() : std::string();
    if (!ServiceHosts::IsPackageId(package)) {
        throw ContentError(std::string("assets/") + kAppFile, "", "packageId",
                           "must be a package id like com.maker.game");
    }
    SystemOs::SetPackageName(package);
}

bool ServiceSession::HouseAds(const Engine& engine) {
    // An explicit choice wins, even true in a headless run; without one, a window gives true and
    // headless gives false.
    return gHouseAds.value_or(!engine.headless());
}

void ServiceSession::AddCommands(ScriptSession& session) {
    session.AddCommand("ad", AdCommand);
}

}  // namespace sky
