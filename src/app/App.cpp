#include "app/App.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>

#include "app/Autopilot.h"
#include "app/ScriptSession.h"
#include "app/WindowLoop.h"
#include "platform/ContentError.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SceneManager.h"
#include "scenes/GameComponents.h"
#include "scenes/GameScenes.h"
#include "services/ServiceSession.h"

namespace sky {
namespace {
namespace fs = std::filesystem;

fs::path FindAssets(const CommandLine& c, const char* argv0) {
    if (!c.assetsDir.empty()) return c.assetsDir;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) exe = fs::absolute(argv0);
    for (fs::path candidate : {exe.parent_path() / "assets", exe.parent_path().parent_path() / "assets",
                               fs::path(SKY_SOURCE_ASSETS)}) {
        if (fs::is_directory(candidate / "scenes")) return candidate;
    }
    return SKY_SOURCE_ASSETS;
}

fs::path FindDataDir(const CommandLine& c) {
    if (!c.dataDir.empty()) return c.dataDir;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "skyraid";
    if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local/share/skyraid";
    return fs::current_path() / ".skyraid";
}

int RunHeadless(Engine& engine, const CommandLine& c) {
    std::ifstream file;
    std::istream* in = &std::cin;
    if (!c.script.empty() && c.script != "-") {
        file.open(c.script);
        if (!file) {
            std::cerr << "skyraid: cannot read the script " << c.script << "\n";
            return 2;
        }
        in = &file;
    }
    if (c.script.empty()) {
        // No script: play until interrupted (soak runs, the autopilot).
        for (;;) engine.Frame(1.0f / 60.0f);
    }
    ScriptSession session(engine, *in, std::cout, std::cerr);
    ServiceSession::AddCommands(session);
    while (session.BeforeFrame() == ScriptSession::Status::Running) engine.Frame(1.0f / 60.0f);
    return session.exitStatus();
}
}  // namespace

int App::Run(const CommandLine& c, const char* argv0) {
    Engine::Options options;
    options.seed = c.seed;
    options.assetsDir = FindAssets(c, argv0);
    options.dataDir = FindDataDir(c);
    options.headless = c.headless;
    try {
        Engine engine(options);
        Log::ToFile(options.dataDir / "debug.log", c.verbose);
        GameComponents::RegisterAll(engine.registry());
        GameScenes::AddToBuild(engine);
        Autopilot::Install(engine, c);
        ServiceSession::Prepare(engine, SystemOs::ParsePlatform(c.platform).value_or(Platform::Android));
        GameScenes::CheckContent(engine);
        if (!c.scene.empty() && engine.scenes().BuildIndexOf(c.scene) < 0) {
            std::cerr << "skyraid: --scene: no scene named '" << c.scene << "'\n";
            return 2;
        }
        if (!c.headless) return WindowLoop(engine, c).Run();
        engine.scenes().Activate(c.scene.empty() ? 0 : engine.scenes().BuildIndexOf(c.scene));
        int status = RunHeadless(engine, c);
        if (!c.screenshot.empty()) {
            if (std::string problem = WindowLoop::SaveOffscreen(engine, c.screenshot); !problem.empty()) {
                std::cerr << "skyraid: cannot save the screenshot " << c.screenshot << ": " << problem
                          << "\n";
                if (status == 0) status = 1;
            }
        }
        return status;
    } catch (const ContentError& e) {
        std::cerr << "skyraid: bad content: " << e.what() << "\n";
        return 1;
    }
}

}  // namespace sky
