#pragma once
// The operating system as the game sees it: handing a URL to the system's opener, and the app's
// identity (package identifier, platform) set once at start-up. Main thread only.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sky {

enum class Platform { Desktop, Android, Ios };

class SystemOs {
  public:
    /// Hands `url` to the system's opener (xdg-open, started without a shell; the child is reaped by a
    /// waiting thread, or, in builds without threads, whenever openers are counted or started). Only URLs
    /// UrlPolicy::OpenRefusal lets through are accepted; a refused one gets one log line and is not recorded.
    /// Every accepted URL is recorded in OpenedUrls(), in headless sessions (where nothing is started) as in
    /// windowed ones. Returns whether the URL was accepted and, when not headless, the opener started.
    static bool OpenUrl(std::string_view url);

    /// The accepted URLs, oldest first, since start or the last ClearOpenedUrls().
    static const std::vector<std::string>& OpenedUrls();
    static void ClearOpenedUrls();

    /// Headless sessions open nothing. Off by default.
    static void SetHeadless(bool headless);
    static bool IsHeadless();

    /// The program OpenUrl starts, looked up in PATH; "xdg-open" by default. It receives the URL as
    /// its only argument.
    static void SetOpener(std::string program);

    /// Opener processes started and not yet reaped (reaping, without threads, those that ended).
    static int RunningOpeners();

    /// The app's own package identifier (e.g. "com.maker.game"); empty until set.
    static void SetPackageName(std::string packageName);
    static const std::string& PackageName();

    /// The platform the game behaves as; Desktop until set.
    static void SetPlatform(Platform platform);
    static Platform GetPlatform();
    static bool IsAndroid() { return GetPlatform() == Platform::Android; }
    static bool IsIos() { return GetPlatform() == Platform::Ios; }
    static bool IsDesktop() { return GetPlatform() == Platform::Desktop; }

    /// Today's date as the user's locale writes it (the short date, e.g. for daily resets), or the day
    /// a replay recorded.
    static std::string Today();
    /// Makes Today() answer `date` from now on; empty: the real day again.
    static void SetToday(std::string date);

    /// "android", "ios" or "desktop" (exactly, lower case) to a Platform; nothing for other texts.
    static std::optional<Platform> ParsePlatform(std::string_view name);
    static std::string_view PlatformName(Platform platform);
};

}  // namespace sky
