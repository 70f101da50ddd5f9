// Bad settings stop start-up naming the file, the object in it and the field.
#include <gtest/gtest.h>

#include <fstream>

#include "fixtures/HeadlessSession.h"
#include "platform/ComponentRegistry.h"
#include "platform/ContentError.h"
#include "platform/Engine.h"
#include "platform/ObjectBuilder.h"
#include "services/ServiceComponents.h"

namespace sky::testing {
namespace {

// Builds a single API component from settings written to a temporary folder and returns the
// message of the ContentError that stops it, or an empty string when the build succeeds, so the
// test can treat both outcomes as text. The folders are declared before the engine and are
// therefore removed after it.
std::string LoadError(const std::string& adsSettings) {
    TempDir assets, data;
    std::filesystem::create_directories(assets.path() / "settings");
    // The stream is a temporary, closed at the end of the statement, so the text is on disk before
    // the builder reads it.
    std::ofstream(assets.path() / "settings/ads.json") << adsSettings;
    std::ofstream(assets.path() / "settings/hosts.json") << R"({"store": "https://store.example.com"})";
    Engine engine(Engine::Options{.seed = 1, .assetsDir = assets.path(), .dataDir = data.path()});
    RegisterServiceComponents(engine.registry());
    ObjectBuilder builder(engine, "assets/scenes/Loading.json");
    auto node = nlohmann::json::parse(
        R"({"name": "API", "components": [{"type": "API", "settings": "settings/ads.json", "hosts": "settings/hosts.json"}]})");
    try {
        builder.Build(node, "API");
    } catch (const ContentError& e) {
        return e.what();
    }
    return "";
}

TEST(ServiceSettings, BadValuesNameTheFileTheObjectAndTheField) {
    struct Case {
        const char* settings;
        std::vector<const char*> named;
    };
    // The parts may stand anywhere in the message and in any order.
    for (const Case& c : {
             Case{R"({"apiAndroidInfo": {"timeInterstitial": "20"}})",
                  {"assets/settings/ads.json", "apiAndroidInfo", "timeInterstitial"}},
             Case{R"({"apiAndroidInfo": {"maxClickFull": -1}})",
                  {"assets/settings/ads.json", "maxClickFull"}},
             Case{R"({"isStartBaner": true})",
                  {"assets/settings/ads.json", "isStartBaner", "not a known setting"}},
             Case{R"({"houseAds": {"creatives": [{"title": "x", "package": "com.x/../y"}]}})",
                  {"creatives[0]", "package"}},
         }) {
        std::string error = LoadError(c.settings);
        for (const char* part : c.named) EXPECT_NE(error.find(part), std::string::npos) << error;
    }
    // One letter away from the misspelt case above, and accepted: the name alone was refused
    // there, not the value or the setup.
    EXPECT_EQ(LoadError(R"({"isStartBanner": true})"), "");
}

}  // namespace
}  // namespace sky::testing
