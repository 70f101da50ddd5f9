#pragma once
// The outside addresses the services use, from assets/settings/hosts.json: the app store, the
// spreadsheet service of the promotion sheets, and the two remote-settings documents. The shipped
// values are placeholders (example.com) for whoever publishes the game to replace.

#include <string>
#include <string_view>

namespace sky {

class ContentReader;

struct ServiceHosts {
    std::string store;           ///< scheme and host of the app store, e.g. "https://store.example.com"
    std::string spreadsheets;    ///< scheme and host of the spreadsheet service
    std::string remoteConfig;    ///< address of the remote-configuration document (http, https or asset:)
    std::string remoteSettings;  ///< address of the plain remote-settings document

    static constexpr std::string_view kAppDetailsPath = "/store/apps/details?id=";
    static constexpr std::string_view kDeveloperPath = "/store/apps/dev?id=";
    static constexpr std::string_view kMarketDetails = "market://details?id=";

    /// The store page prefix of an app: a package id follows.
    std::string AppDetailsPrefix() const { return store + std::string(kAppDetailsPath); }
    std::string DeveloperPrefix() const { return store + std::string(kDeveloperPath); }

    /// Reads the hosts file named by the component's `field`.
    static ServiceHosts Read(ContentReader& component, std::string_view field);
    /// Package ids ("com.maker.game"): letters, digits, '.' and '_' only, so they never change a URL.
    static bool IsPackageId(std::string_view text);
};

}  // namespace sky
