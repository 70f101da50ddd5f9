// The ads service's settings, the choice of the record in use at start-up, analytics and the links.
#include <nlohmann/json.hpp>

#include "flow/AnalyticsLog.h"
#include "platform/AndroidBridge.h"
#include "platform/ContentReader.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SystemOs.h"
#include "platform/services/AdsSdk.h"
#include "platform/services/AnalyticsEventLog.h"
#include "platform/services/EngineAnalytics.h"
#include "platform/services/RemoteSettings.h"
#include "services/ServiceHosts.h"
#include "services/SettingsFile.h"
#include "services/ads/API.h"
#include "services/ads/MyAPIExtention.h"

namespace sky {
namespace {
// Remote text goes to the log as it came, minus what a terminal would act on.
std::string Printable(const std::string& text) {
    std::string out;
    // Unsigned, so that bytes from 0x80 up, as in UTF-8 text, do not turn negative and count as
    // control characters.
    for (unsigned char c : text) {
        if (c < 0x20 && c != '\n' && c != '\t') {
            // Writes the high and then the low four bits as hex digits: byte 0x1b becomes \x1b.
            // The std::string around the first digit makes the plus signs join text instead of
            // moving a pointer.
            out += "\\x" + std::string(1, "0123456789abcdef"[c >> 4]) + "0123456789abcdef"[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Turns remote text into a record and logs what was wrong with it. The result replaces the
// editor's record as a whole: a key missing from the text takes the default of APIInfo, not the
// editor's value. With no record returned, the callers fall back to apiAndroidInfo.
std::optional<APIInfo> ParseRecord(const std::string& key, const std::string& text) {
    std::string problems;
    std::optional<APIInfo> info = APIInfo::FromJson(text, problems);
    if (!problems.empty()) {
        Log::Debug("API: remote value of " + key + ": " + problems +
                   (info ? "; defaults used there" : "; ignored"));
    }
    return info;
}
}  // namespace

void API::Load(ContentReader& r) {
    // The hosts come first because the creatives below build their links from appDetailsPrefix.
    ServiceHosts hosts = ServiceHosts::Read(r, "hosts");
    appDetailsPrefix = hosts.AppDetailsPrefix();
    remoteConfigUrl = hosts.remoteConfig;
    remoteSettingsUrl = hosts.remoteSettings;
    SettingsFile::Open(r, "settings", [this](ContentReader& s) {
        s.Read("isStartBanner", isStartBanner);
        s.Read("isAutoLoadInterstitial", isAutoLoadInterstitial);
        // Both ways of choosing the record below fall back to this one when the remote text gives
        // none.
        SettingsFile::Object(s, "apiAndroidInfo", [this](ContentReader& o) { apiAndroidInfo.Load(o); });
        SettingsFile::Object(s, "apiIOSInfo", [this](ContentReader& o) { apiIOSInfo.Load(o); });
        SettingsFile::Object(s, "houseAds", [this](ContentReader& h) {
            h.Read("videoSeconds", houseAds.videoSeconds, {.min = 0.1});
            h.Read("maxOpenSeconds", houseAds.maxOpenSeconds, {.min = 1});
            h.Read("pauseGameWhileOpen", houseAds.pauseGameWhileOpen);
            h.Read("sortingOrder", houseAds.sortingOrder);
            SettingsFile::Limits(h, "download", houseAds.limits);
            SettingsFile::Objects(h, "creatives", [this](ContentReader& c) {
                HouseAdsSdk::HouseAd ad;
                std::string package;
                c.Require("package");
                c.Read("title", ad.title);
                c.Read("image", ad.image);
                c.Read("package", package);
                // The settings name only a package, and the link is put together here, so a
                // creative can lead nowhere but to an app page under the store prefix.
                if (!ServiceHosts::IsPackageId(package))
                    c.Fail("package", "must be a package id like com.maker.game");
                ad.url = appDetailsPrefix + package;
                houseAds.creatives.push_back(ad);
            });
        });
    });
    // Declared outside the reader's callback because the check and the link after it need the
    // value.
    std::string developerId;
    SettingsFile::Open(r, "remote", [&](ContentReader& s) {
        s.Read("isUsingEngineRemoteConfig", isUsingEngineRemoteConfig);
        s.Read("isUsingCloudRemoteConfig", isUsingCloudRemoteConfig);
        s.Read("KeyAndroid", KeyAndroid);
        s.Read("KeyIOS", KeyIOS);
        s.Read("developerId", developerId);
        SettingsFile::Limits(s, "download", remoteLimits);
    });
    // An empty id is allowed, and the link is then the developer prefix alone.
    if (!ServiceHosts::IsPackageId(developerId) && !developerId.empty())
        r.Fail("remote", "developerId must be letters, digits, '.' or '_'");
    URL_MORE_ANDROID = URL_MORE_IOS = hosts.DeveloperPrefix() + developerId;
}

// --- choosing the record at start-up --------------------------------------------------------------

std::string API::GetKey() const {
    return KeyAndroid;
}

// Chooses the record and starts the ads within this one call, from the text kept by an earlier
// refresh. The cloud path instead waits in DelayInitAPI.
void API::EngineRemoteConfigInit() {
    remoteSettings_ = std::make_unique<RemoteSettings>(RemoteSettings::Options{
        remoteSettingsUrl, engine().options().dataDir / "remote_settings.json", remoteLimits});
    remoteSettings_->StartRefresh();  // for the next start-up; this one reads what is kept
    std::string text = remoteSettings_->GetString(KeyAndroid, "");
    // ParseRecord can return nothing, so the next line covers both missing text and text that is
    // not a JSON object.
    if (!text.empty()) apiInfoCurrent = ParseRecord(KeyAndroid, text);
    if (!apiInfoCurrent) apiInfoCurrent = apiAndroidInfo;
    // This mode starts the ads as the other two do: without it no ad would ever load.
    InitAds();
}

void API::InitCloudServices() {
    remoteConfig_ = std::make_unique<RemoteConfig>(RemoteConfig::Options{
        remoteConfigUrl, engine().options().dataDir / "remote_config.json", remoteLimits});
    // Runs from the service's poll: touches the service and the flag only.
    remoteConfig_->CheckAndFixDependenciesAsync([this](RemoteConfig::DependencyStatus status) {
        if (status == RemoteConfig::DependencyStatus::Available) {
            // The defaults go in before the fetch starts, so the key has a value even if the fetch
            // is slow or fails.
            InitDefault();
            FetchData();
        } else {
            Log::Debug("API: remote config unavailable (" + remoteConfigUrl + ")");
        }
        // Set on both outcomes, since DelayInitAPI waits for it and the ads would otherwise never
        // start after a failed check. It says only that the check is over, not that the fetch has
        // finished.
        cloudInitCompleted_ = true;
    });
}

void API::InitDefault() {
    // Stored as JSON under the remote key, so InitAPI parses a default and a fetched value in the
    // same way.
    remoteConfig_->SetDefaults({{KeyAndroid, apiAndroidInfo.ToJson()}});
}

void API::FetchData() {
    remoteConfig_->FetchAsync(std::chrono::seconds(0),
                              [this](const RemoteConfig::FetchTask& task) { FetchComplete(task); });
}

// Activates only after a successful fetch. InitAPI reads the value once, so an activation that
// comes after it does not change the record already in use.
void API::FetchComplete(const RemoteConfig::FetchTask& task) {
    if (remoteConfig_->LastFetchStatus() == RemoteConfig::FetchStatus::Success)
        remoteConfig_->ActivateFetched();
}

// InitCloudServices must have run before this: it creates the service that InitAPI reads, and its
// continuation sets the flag awaited here. Without it the wait would not end.
Routine API::DelayInitAPI() {
    co_await WaitUntil([this] { return IsCloudInitCompleted(); });
    InitAPI();
}

void API::InitAPI() {
    // CheckCorrect returns its own copy, so the value does not depend on what GetValue handed
    // back.
    std::string value = MyAPIExtention::CheckCorrect(remoteConfig_->GetValue(KeyAndroid).StringValue());
    Log::Debug(KeyAndroid);
    Log::Debug(Printable(value));
    if (!value.empty()) apiInfoCurrent = ParseRecord(KeyAndroid, value);
    // Also reached when the text was there but could not be read as a record.
    if (!apiInfoCurrent) apiInfoCurrent = apiAndroidInfo;
    InitAds();
}

// --- analytics ------------------------------------------------------------------------------------

void API::LogEvent(std::string_view name) {
    // EverySink lets the event through to the engine's analytics as well; the route below holds
    // back events of a smaller reach from it.
    AnalyticsLog::LogEvent(name, AnalyticsLog::Reach::EverySink);
}

void API::RouteAnalytics() {
    // The sinks are tested at each event, so either may be absent. The route captures this
    // component, so UnrouteAnalytics has to run before the component is destroyed.
    AnalyticsLog::SetRoute([this](std::string_view name, AnalyticsLog::Reach reach) {
        if (analytics_) analytics_->LogEvent(name);
        if (engineAnalytics_ && reach == AnalyticsLog::Reach::EverySink) engineAnalytics_->CustomEvent(name);
    });
}

void API::UnrouteAnalytics() {
    AnalyticsLog::SetRoute({});
}

// --- links ----------------------------------------------------------------------------------------

void API::RateApp() {
    // Opens the store's entry for the running package, so no app id has to be set in the settings.
    SystemOs::OpenUrl(std::string(ServiceHosts::kMarketDetails) + SystemOs::PackageName());
}

void API::MoreGame() {
    SystemOs::OpenUrl(URL_MORE_ANDROID);
}

// Builds a plain-text send intent holding this app's store link and starts it through Android's
// chooser. On other platforms it does nothing.
void API::ShareApp() {
    if (!SystemOs::IsAndroid()) return;
    try {
        const char* kIntent = "android.content.Intent";
        AndroidObject intent = AndroidBridge::NewObject(kIntent);
        // The action and extra names are read from the Intent class itself instead of being
        // repeated here as text.
        std::string action = AndroidBridge::GetStaticString(kIntent, "ACTION_SEND");
        std::string extraText = AndroidBridge::GetStaticString(kIntent, "EXTRA_TEXT");
        intent.Call("setAction", {action});
        intent.Call("putExtra", {extraText, appDetailsPrefix + SystemOs::PackageName()});
        intent.Call("setType", {std::string("text/plain")});
        AndroidObject chooser = AndroidBridge::CallStatic(kIntent, "createChooser", {intent, std::string()});
        AndroidBridge::CurrentActivity().Call("startActivity", {chooser});
    } catch (const PlatformError& e) {
        // A failed bridge call ends the share with a log line and the game goes on.
        Log::Debug(std::string("ShareApp: ") + e.what());
    }
}

// --- snapshot -------------------------------------------------------------------------------------

void API::AddSnapshot() {
    engine().AddSnapshotWriter(
        "ads",
        [this](nlohmann::json& s) {
            // Each part is tested first because a snapshot may be taken before the ads have
            // started; the record is then written as null. Both branches of that choice are made
            // plain json because a conditional needs one common type.
            s["ads"] = {
                {"bannerShowing", sdk_ && sdk_->VisibleBanner() != nullptr},
                {"interstitialOpen", interstitial && interstitial->IsOpen()},
                {"videoOpen", rewardBasedVideo && rewardBasedVideo->IsOpen()},
                {"apiInfoCurrent",
                 apiInfoCurrent ? nlohmann::json(apiInfoCurrent->ToJsonObject()) : nlohmann::json()},
                {"lastTimeShowInterstitial", lastTimeShowInterstitial},
                {"countClickBanner", countClickBanner()},
                {"countClickInterstitial", countClickInterstitial()},
                {"countClickVideo", countClickVideo()},
            };
        },
        this);
}

}  // namespace sky
