#pragma once
// An engine for the services' component tests: headless (so the ads service takes the scripted SDK),
// a fresh data folder, and helpers to bring up the ads service and a promotion feed with chosen settings.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "fixtures/EngineFixture.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/SystemOs.h"
#include "platform/WebRequest.h"
#include "platform/services/ScriptedAdsSdk.h"
#include "services/ads/API.h"
#include "services/promotion/MoregameManager.h"

namespace sky::testing {

class ServiceFixture : public EngineFixture {
  protected:
    ServiceFixture() {
        Identify(engine());
        previousSink_ = Log::SetSink([this](std::string_view line) { log_.emplace_back(line); });
    }
    ~ServiceFixture() override {
        engine_.reset();  // the services go before the sink
        Log::SetSink(previousSink_);
    }

    /// The app's identity on a phone, as the services see it.
    static void Identify(Engine& engine) {
        engine.os().SetPlatform(Platform::Android);
        engine.os().SetPackageName("com.example.skyraid");
    }

    /// A fresh engine on the same data folder (the next start-up of the app).
    void Restart() {
        engine_.reset();
        engine_ = std::make_unique<Engine>(
            Engine::Options{.seed = 7,
                            .assetsDir = std::filesystem::path(SKY_TEST_FIXTURES) / "assets",
                            .dataDir = data_.path()});
        Identify(engine());
    }

    static std::string FixtureFile(const std::string& name) {
        std::ifstream in(std::string(SKY_TEST_FIXTURES) + "/" + name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    /// The ads service with the given settings, started (its first frame has run).
    API& StartApi(const std::function<void(API&)>& settings = {}) {
        GameObject& o = engine().CreateObject("API");
        o.SetActive(false);
        API& api = o.AddComponent<API>();
        api.apiAndroidInfo.timeInterstitial = 20;
        if (settings) settings(api);
        o.SetActive(true);
        Frames(1);
        return api;
    }
    static ScriptedAdsSdk& Sdk(API& api) { return static_cast<ScriptedAdsSdk&>(api.sdk()); }

    /// Runs frames until `done` holds (downloads run on workers), at most `limit` frames.
    bool FramesUntil(const std::function<bool()>& done, int limit = 3000) {
        for (int i = 0; i < limit && !done(); ++i) {
            Frames(1);
            if (!done()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }

    bool Logged(const std::string& text) const {
        for (const auto& line : log_) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    }

    static std::vector<std::string> Lines(const std::filesystem::path& file) {
        std::ifstream in(file);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    std::vector<std::string> log_;
    Log::Sink previousSink_;
};

}  // namespace sky::testing
