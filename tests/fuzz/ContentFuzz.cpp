// Editor content as start-up reads it. The first byte picks which shipped file the rest replaces (a
// template, a scene, a settings file, the wave table, a bullet pattern); the check start-up runs on that
// file then reads it. Bad content must end in a ContentError; anything else escaping is a fault.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "fuzz/FuzzDir.h"
#include "platform/ContentError.h"
#include "platform/Engine.h"
#include "platform/ObjectBuilder.h"
#include "platform/SystemOs.h"
#include "platform/emitter/BulletPattern.h"
#include "scenes/GameComponents.h"
#include "scenes/SceneFile.h"
#include "services/ServiceSession.h"

namespace {
namespace fs = std::filesystem;

struct Target {
    const char* file;  // replaced by the input, relative to assets/
    std::function<void(sky::Engine&)> check;
};

void CheckScene(sky::Engine& engine, const char* file) {
    sky::SceneFile::Check(engine, file);
}

const std::vector<Target>& Targets() {
    static const std::vector<Target> targets = {
        {"templates/enemies/dart.json",
         [](sky::Engine& e) { sky::ObjectBuilder::ValidateTemplate(e, "enemies/dart"); }},
        {"templates/bosses/boss_1.json",
         [](sky::Engine& e) { sky::ObjectBuilder::ValidateTemplate(e, "bosses/boss_1"); }},
        {"scenes/main/world.json", [](sky::Engine& e) { CheckScene(e, "scenes/MainScene.json"); }},
        {"scenes/main/enemies.json", [](sky::Engine& e) { CheckScene(e, "scenes/fuzz_enemies.json"); }},
        {"data.json", [](sky::Engine& e) { CheckScene(e, "scenes/fuzz_enemies.json"); }},
        {"settings/ads.json", [](sky::Engine& e) { CheckScene(e, "scenes/Loading.json"); }},
        {"settings/promotion.json", [](sky::Engine& e) { CheckScene(e, "scenes/Loading.json"); }},
        {"settings/hosts.json", [](sky::Engine& e) { CheckScene(e, "scenes/Loading.json"); }},
        {"settings/app.json",
         [](sky::Engine& e) { sky::ServiceSession::Prepare(e, sky::Platform::Android); }},
        {"patterns/enemy_fan.json", [](sky::Engine& e) { sky::BulletPattern::Load(e, "enemy_fan"); }},
    };
    return targets;
}

// A private copy of the shipped assets, made once per process, with a scene of the spawners alone.
const fs::path& Assets() {
    static const fs::path root = [] {
        fs::path dir = sky::fuzz::ScratchDir("content");
        fs::copy(SKY_SOURCE_ASSETS, dir / "assets", fs::copy_options::recursive);
        std::ofstream(dir / "assets/scenes/fuzz_enemies.json")
            << R"({"parts": ["scenes/main/enemies.json"]})";
        fs::create_directories(dir / "data");
        return dir;
    }();
    return root;
}

std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void Write(const fs::path& p, const std::uint8_t* data, std::size_t size) {
    std::ofstream(p, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), size);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const Target& target = Targets()[data[0] % Targets().size()];
    fs::path assets = Assets() / "assets";
    fs::path file = assets / target.file;
    std::string original = Read(file);
    Write(file, data + 1, size - 1);
    sky::Engine engine(sky::Engine::Options{.assetsDir = assets, .dataDir = Assets() / "data"});
    sky::GameComponents::RegisterAll(engine.registry());
    try {
        target.check(engine);
    } catch (const sky::ContentError& e) {
        // The expected end of bad content; SKY_FUZZ_VERBOSE shows which check stopped an input.
        if (std::getenv("SKY_FUZZ_VERBOSE")) std::fprintf(stderr, "%s\n", e.what());
    }
    Write(file, reinterpret_cast<const std::uint8_t*>(original.data()), original.size());
    return 0;
}
