#include "platform/SystemOs.h"

#include <ctime>
#include <iomanip>
#include <locale>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "platform/Log.h"
#include "platform/UrlLauncher.h"
#include "platform/UrlPolicy.h"

namespace sky {
namespace {

struct OsState {
    std::vector<std::string> openedUrls;
    bool headless = false;
    std::string opener = "xdg-open";
    std::string packageName;
    Platform platform = Platform::Desktop;
    std::string today;  // fixed by a replay
};

OsState& State() {
    static OsState state;
    return state;
}

// The refused text may be huge or hold line breaks; the log gets a short, one-line rendering.
std::string Printable(std::string_view text) {
    constexpr std::size_t kShown = 120;
    std::string shown;
    for (char c : text.substr(0, kShown))
        shown += (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) ? '?' : c;
    if (text.size() > kShown) shown += "...";
    return shown;
}

}  // namespace

bool SystemOs::OpenUrl(std::string_view url) {
    if (std::string refusal = UrlPolicy::OpenRefusal(url); !refusal.empty()) {
        Log::Line("OpenUrl refused (" + refusal + "): " + Printable(url));
        return false;
    }
    OsState& state = State();
    state.openedUrls.emplace_back(url);
    if (state.headless) return true;
    return url_launcher::Open(state.opener, std::string(url));
}

const std::vector<std::string>& SystemOs::OpenedUrls() {
    return State().openedUrls;
}
void SystemOs::ClearOpenedUrls() {
    State().openedUrls.clear();
}
void SystemOs::SetHeadless(bool headless) {
    State().headless = headless;
}
bool SystemOs::IsHeadless() {
    return State().headless;
}
void SystemOs::SetOpener(std::string program) {
    State().opener = std::move(program);
}
int SystemOs::RunningOpeners() {
    return url_launcher::Running();
}
void SystemOs::SetPackageName(std::string packageName) {
    State().packageName = std::move(packageName);
}
const std::string& SystemOs::PackageName() {
    return State().packageName;
}
void SystemOs::SetPlatform(Platform platform) {
    State().platform = platform;
}
Platform SystemOs::GetPlatform() {
    return State().platform;
}

std::optional<Platform> SystemOs::ParsePlatform(std::string_view name) {
    for (Platform p : {Platform::Desktop, Platform::Android, Platform::Ios}) {
        if (name == PlatformName(p)) return p;
    }
    return std::nullopt;
}

std::string_view SystemOs::PlatformName(Platform platform) {
    switch (platform) {
        case Platform::Android:
            return "android";
        case Platform::Ios:
            return "ios";
        case Platform::Desktop:
            break;
    }
    return "desktop";
}

std::string SystemOs::Today() {
    if (!State().today.empty()) return State().today;
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::ostringstream text;
    try {
        text.imbue(std::locale(""));  // the user's own date format
    } catch (const std::runtime_error&) {
        text.imbue(std::locale::classic());
    }
    text << std::put_time(&local, "%x");
    return text.str();
}

void SystemOs::SetToday(std::string date) {
    State().today = std::move(date);
}

}  // namespace sky
