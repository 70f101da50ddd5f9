#pragma once
// Helpers of the promotion feed: the installed-app check and an in-place shuffle.

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Random.h"

namespace sky {

class MyExtension {
  public:
    /// Whether an app with this package id is installed and launchable, asked through the Android
    /// bridge. Without a bridge (this desktop build), or when the bridge fails: logged, false.
    static bool IsAppInstalled(const std::string& bundleID);

    /// Answers IsAppInstalled instead of the bridge (tests: a device with some games installed).
    /// An empty function restores the bridge.
    using InstalledCheck = std::function<bool(const std::string& bundleID)>;
    static void SetInstalledCheck(InstalledCheck check);

    /// Fisher-Yates, in place: for n from the count down to 2, swap element n - 1 with one drawn
    /// from [0, n). Draws from the session's one random source, so sessions replay exactly.
    template <class T>
    static void Shuffle1(std::vector<T>& list, Random& random) {
        for (int n = static_cast<int>(list.size()); n > 1; --n) {
            int k = random.Range(0, n);
            std::swap(list[static_cast<std::size_t>(k)], list[static_cast<std::size_t>(n - 1)]);
        }
    }
};

}  // namespace sky
