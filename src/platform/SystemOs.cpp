/*
 * Opens URLs behind a policy check and answers questions about the app's identity and the date.
 * OpenUrl asks UrlPolicy first, records what is accepted, and then starts the opener unless the
 * session is headless. The setters store plain values that later calls read, so they must run
 * before the calls that depend on them.
 */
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

// The refused text may be huge or hold line breaks; the log gets a short, one-line rendering.
std::string Printable(std::string_view text) {
    constexpr std::size_t kShown = 120;
    std::string shown;
    // Works on bytes: a text of 130 gives its first 120 and "...".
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
    // Recorded before the opener is tried, so a URL stays in the list even if starting the opener
    // fails.
    openedUrls_.emplace_back(url);
    if (headless_) return true;
    return url_launcher::Open(opener_, std::string(url));
}

const std::vector<std::string>& SystemOs::OpenedUrls() const {
    return openedUrls_;
}
void SystemOs::ClearOpenedUrls() {
    openedUrls_.clear();
}
void SystemOs::SetHeadless(bool headless) {
    headless_ = headless;
}
bool SystemOs::IsHeadless() const {
    return headless_;
}
void SystemOs::SetOpener(std::string program) {
    opener_ = std::move(program);
}
int SystemOs::RunningOpeners() {
    return url_launcher::Running();
}
void SystemOs::SetPackageName(std::string packageName) {
    packageName_ = std::move(packageName);
}
const std::string& SystemOs::PackageName() const {
    return packageName_;
}
void SystemOs::SetPlatform(Platform platform) {
    platform_ = platform;
}
Platform SystemOs::GetPlatform() const {
    return platform_;
}

std::optional<Platform> SystemOs::ParsePlatform(std::string_view name) {
    // Compares against PlatformName's own spellings. A new platform must be added to this list and
    // to that switch, or it cannot be parsed and is called "desktop".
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

std::string SystemOs::Today() const {
    if (!today_.empty()) return today_;
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::ostringstream text;
    // std::locale("") throws when the environment names a locale that is not installed; the date
    // then comes out in the classic C format.
    try {
        text.imbue(std::locale(""));  // the user's own date format
    } catch (const std::runtime_error&) {
        text.imbue(std::locale::classic());
    }
    text << std::put_time(&local, "%x");
    return text.str();
}

void SystemOs::SetToday(std::string date) {
    today_ = std::move(date);
}

}  // namespace sky
