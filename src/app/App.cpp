/*
 * Builds a session in stages and then drives it frame by frame. OpenSources goes first because a
 * replay's header overwrites command options that StartEngine reads; StartDrivers needs the live
 * engine, and Begin starts the first scene only once everything is wired up. A stage that fails
 * prints its message and hands back a nonzero status, 2 for bad input and 1 for bad content or a
 * window that won't open. Step leaves the frame to the window loop when there is one, and
 * otherwise runs script, engine and recorder itself.
 */
#include "app/App.h"

#include <cstdlib>
#include <iostream>
#include <optional>

#include "app/Autopilot.h"
#include "app/PauseControl.h"
#include "app/ReplayHeader.h"
#include "app/ReplayRecorder.h"
#include "app/ScriptFile.h"
#include "app/ScriptSession.h"
#include "app/TempFolder.h"
#include "app/WindowLoop.h"
#include "app/WindowSettings.h"
#include "platform/ContentError.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/SceneManager.h"
#include "scenes/GameComponents.h"
#include "scenes/GameScenes.h"
#include "services/ServiceSession.h"

namespace sky {
namespace {
namespace fs = std::filesystem;

// An --assets folder is taken unchecked; otherwise the first candidate that has a scenes folder
// wins. For /opt/x/bin/skyraid that means /opt/x/bin/assets, then /opt/x/assets, then
// SKY_INSTALL_ASSETS under /opt/x.
fs::path FindAssets(const CommandLine& c, const char* argv0) {
    if (!c.assetsDir.empty()) return c.assetsDir;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // Without a readable /proc/self/exe link, argv0 is resolved against the current directory.
    if (ec) exe = fs::absolute(argv0);
    // Beside the binary (a build folder), one level up, where an install puts it, then the sources.
    fs::path prefix = exe.parent_path().parent_path();
    for (fs::path candidate : {exe.parent_path() / "assets", prefix / "assets", prefix / SKY_INSTALL_ASSETS,
                               fs::path(SKY_SOURCE_ASSETS)}) {
        if (fs::is_directory(candidate / "scenes")) return candidate;
    }
    // Reached when no candidate qualified, so the returned folder may lack scenes too.
    return SKY_SOURCE_ASSETS;
}

// Takes the first source that is set; a variable that is set but empty counts as unset.
// HOME=/home/u alone gives /home/u/.local/share/skyraid.
fs::path FindDataDir(const CommandLine& c) {
    if (!c.dataDir.empty()) return c.dataDir;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "skyraid";
    if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local/share/skyraid";
    return fs::current_path() / ".skyraid";
}
}  // namespace

// What the stages hand to each other. The command is a copy, because OpenSources rewrites it for a
// replay.
struct App::Parts {
    CommandLine command;
    ScriptFile source;
    ReplayHeader header;  // a replay's, or the one being recorded
    // Lines the header took up, so that the script session can count on from there in the same
    // file.
    int headerLines = 0;
    std::optional<TempFolder> replayData;  // a replay never touches the player's own preferences
    std::unique_ptr<ReplayRecorder> recorder;
    std::unique_ptr<ScriptSession> script;
    std::unique_ptr<PauseControl> pause;
    int status = 0;
};

App::App() : parts_(std::make_unique<Parts>()) {}
// Defined here, where Parts and WindowLoop are complete types. Members go in reverse order,
// window, engine, then Parts, so a replay's TempFolder object outlasts the engine that stores its
// data there.
App::~App() = default;

std::unique_ptr<App> App::Open(const CommandLine& command, const char* argv0, int& status) {
    // The constructor is private, which rules out make_unique.
    std::unique_ptr<App> app(new App());
    status = app->Build(command, argv0);
    if (status != 0) return nullptr;
    return app;
}

int App::Build(const CommandLine& command, const char* argv0) {
    parts_->command = command;
    if (int status = OpenSources(); status != 0) return status;
    try {
        StartEngine(argv0);
        if (int status = StartDrivers(); status != 0) return status;
    } catch (const ContentError& e) {
        std::cerr << "skyraid: bad content: " << e.what() << "\n";
        return 1;
    }
    Begin();
    return 0;
}

// The script or the replay, and the replay file to record; a replay's header decides how the session
// starts.
int App::OpenSources() {
    Parts& p = *parts_;
    CommandLine& c = p.command;
    // A replay is read through the same ScriptFile as a script; the header is consumed first and
    // the commands follow it.
    const std::string& path = !c.replay.empty() ? c.replay : c.script;
    if (!path.empty()) {
        if (std::string problem = p.source.Open(path); !problem.empty()) {
            std::cerr << "skyraid: " << problem << "\n";
            return 2;
        }
    }
    if (!c.replay.empty()) {
        if (std::string problem = p.header.Read(p.source, p.headerLines); !problem.empty()) {
            std::cerr << "replay:" << p.headerLines << ": " << problem << std::endl;
            return 2;
        }
        // From here the recorded values replace those of the command line, so a --seed given along
        // with --replay has no effect.
        c.seed = p.header.seed;
        c.platform = p.header.platform;
        c.autoplay = p.header.autoplay;
        c.invulnerable = p.header.invulnerable;
        c.startLevel = p.header.startLevel;
        c.scene = p.header.scene;
        // The folder object stays in Parts, and so lasts as long as the session. An explicit
        // --data-dir is used as given.
        if (c.dataDir.empty()) c.dataDir = p.replayData.emplace("skyraid-replay").path().string();
    }
    if (!c.record.empty()) {
        // Opened before the engine exists, so a bad path ends the session early; a recorder that
        // is set also makes StartEngine choose lockstep.
        p.recorder = std::make_unique<ReplayRecorder>();
        if (std::string problem = p.recorder->Open(c.record); !problem.empty()) {
            std::cerr << "skyraid: " << problem << "\n";
            return 2;
        }
    }
    return 0;
}

// The build index the session starts in; -1 for a --scene the build list lacks.
int App::FirstScene() const {
    const std::string& scene = parts_->command.scene;
    // Needs the build list, so call it only after AddToBuild.
    return scene.empty() ? 0 : engine_->scenes().BuildIndexOf(scene);
}

void App::StartEngine(const char* argv0) {
    Parts& p = *parts_;
    const CommandLine& c = p.command;
    bool replay = !c.replay.empty();
    Engine::Options options;
    options.seed = c.seed;
    options.assetsDir = FindAssets(c, argv0);
    options.dataDir = FindDataDir(c);
    options.headless = c.headless;
    // A window's loads follow the machine's speed, which a replay could not repeat.
    options.lockstep = c.headless || replay || p.recorder;
    engine_ = std::make_unique<Engine>(options);
    Log::ToFile(options.dataDir / "debug.log", c.verbose);
    engine_->input().steeringSpeed =
        engine_->resources().Json("settings/controls.json").value("steerSpeed", 0.0f);
    GameComponents::RegisterAll(*engine_);
    GameScenes::AddToBuild(*engine_);
    Autopilot& pilot = Autopilot::Install(*engine_, c);
    // Install derived idleDemo from this run's own --headless. The recorded value replaces it, so
    // that a windowed recording replayed headless can still start its demo.
    if (replay) pilot.settings.idleDemo = p.header.demo;
    // A name that ParsePlatform doesn't know falls back to Android.
    Platform platform = SystemOs::ParsePlatform(c.platform).value_or(Platform::Android);
    ServiceSession::Prepare(*engine_, platform,
                            replay ? std::optional<bool>(p.header.houseAds) : std::nullopt);
    // FirstScene may be -1 here; StartDrivers reports the unknown name afterwards.
    GameScenes::CheckContent(*engine_, FirstScene());
    if (replay) {
        // The date and preferences must be in place before Begin activates the first scene, whose
        // components may read them.
        engine_->os().SetToday(p.header.date);
        p.header.ApplyPrefs(engine_->prefs());
    }
}

int App::StartDrivers() {
    Parts& p = *parts_;
    const CommandLine& c = p.command;
    if (!c.scene.empty() && engine_->scenes().BuildIndexOf(c.scene) < 0) {
        std::cerr << "skyraid: --scene: no scene named '" << c.scene << "'\n";
        return 2;
    }
    // Read here, headless too, so a bad window setting stops every kind of session alike.
    p.pause = std::make_unique<PauseControl>(*engine_, WindowSettings::Read(*engine_).pauseOperation);
    bool replay = !c.replay.empty();
    if (replay || !c.script.empty()) {
        ScriptSession::Options options;
        if (replay) options = {.label = "replay", .linesBefore = p.headerLines, .replay = true};
        p.script = std::make_unique<ScriptSession>(*engine_, p.source, std::cout, std::cerr, options);
        ServiceSession::AddCommands(*p.script);
        p.script->SetPauseControl(p.pause.get());
        // The raw pointer stays valid: Parts declares the recorder before the script, so the
        // script is destroyed first.
        if (p.recorder)
            p.script->ObserveCommands([r = p.recorder.get()](const std::string& line) { r->Note(line); });
    }
    if (!c.headless) {
        // The window loop gets plain pointers into Parts, so script, recorder and pause control
        // have to exist by now.
        window_ = WindowLoop::Open(
            *engine_, c, {.script = p.script.get(), .recorder = p.recorder.get(), .pause = p.pause.get()});
        if (!window_) return 1;
    }
    // Set after the window has opened, so that the recorded screen has the last word.
    if (replay) engine_->screen() = p.header.screen;
    return 0;
}

// Writes the recording's header as the session stands now, then starts the first scene.
void App::Begin() {
    Parts& p = *parts_;
    const CommandLine& c = p.command;
    if (p.recorder) {
        ReplayHeader& h = p.header;
        h.seed = c.seed;
        h.platform = c.platform;
        h.houseAds = ServiceSession::HouseAds(*engine_);
        h.date = engine_->os().Today();
        engine_->os().SetToday(h.date);  // as the replay will: one day for the whole session
        h.screen = engine_->screen();
        h.autoplay = c.autoplay;
        h.invulnerable = c.invulnerable;
        // The same rule by which Install sets idleDemo.
        h.demo = !c.headless;
        h.startLevel = c.startLevel;
        h.scene = c.scene;
        // Taken before the first scene runs, so the header holds the preferences the session
        // started from.
        h.prefs = engine_->prefs().All();
        p.recorder->Begin(h, *engine_);
    }
    engine_->scenes().Activate(FirstScene());
    if (window_) window_->Begin();
}

bool App::Step() {
    if (window_) return window_->Step();
    Parts& p = *parts_;
    float dt = ScriptSession::kFrameSeconds;
    if (p.script) {
        if (p.script->BeforeFrame() != ScriptSession::Status::Running) return false;
        // Read after BeforeFrame, as the commands run there may change the frame's length.
        dt = p.script->frameSeconds();
    }
    // No script: play until interrupted (soak runs, the autopilot).
    engine_->Frame(dt);
    // Gets the same dt as the engine, which lets a replay repeat the step.
    if (p.recorder) p.recorder->EndFrame(dt);
    return true;
}

int App::Finish() {
    Parts& p = *parts_;
    const CommandLine& c = p.command;
    int status = p.script ? p.script->exitStatus() : 0;
    // The state the recorded session ended in, to compare with what it printed.
    if (!c.replay.empty() && status == 0) p.script->Dump();
    if (!c.screenshot.empty()) {
        std::string problem = window_ ? window_->SaveScreenshot(c.screenshot)
                                      : WindowLoop::SaveOffscreen(*engine_, c.screenshot);
        if (!problem.empty()) {
            std::cerr << "skyraid: cannot save the screenshot " << c.screenshot << ": " << problem << "\n";
            // A failed screenshot turns success into 1 but leaves a script's own failure status
            // alone.
            if (status == 0) status = 1;
        }
    }
    return status;
}

int App::Run(const CommandLine& command, const char* argv0) {
    int status = 0;
    std::unique_ptr<App> app = Open(command, argv0, status);
    if (!app) return status;
    while (app->Step()) {
    }
    return app->Finish();
}

}  // namespace sky
