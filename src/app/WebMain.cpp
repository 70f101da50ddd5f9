// The browser's entry point. The page (web/index.js) starts it with the command line once the packed
// files are in and the data folder is loaded from IndexedDB; the game then runs one frame per browser
// animation frame. Setting the browser's loop unwinds main's stack, so everything the frames use is
// on the heap and lives until the page goes.

#include <emscripten.h>

#include <iostream>
#include <memory>

#include "app/App.h"
#include "app/CommandLine.h"
#include "app/ScriptSession.h"
#include "app/WindowLoop.h"
#include "platform/ContentError.h"
#include "platform/Engine.h"
#include "platform/Scene.h"
#include "platform/web/PersistentStorage.h"

namespace {

struct WebSession {
    sky::CommandLine command;
    std::unique_ptr<sky::App> app;
    std::string shownScene;
};

// clang-format off
// Tells the page what the player sees: the first drawn frame, then each scene as it is shown (the page
// drops its loading screen; the measurements time them).
EM_JS(void, sky_scene_shown, (const char* scene, int firstFrame), {
    if (firstFrame && Module.onFirstFrame) Module.onFirstFrame();
    if (Module.onSceneShown) Module.onSceneShown(UTF8ToString(scene), performance.now());
});

// Tells the page that the game stopped, with the exit status and the reason for it.
EM_JS(void, sky_game_stopped, (int status, const char* reason), {
    if (Module.onGameStopped) Module.onGameStopped(status, UTF8ToString(reason));
});
// clang-format on

void Stop(int status, const std::string& reason) {
    emscripten_cancel_main_loop();
    sky::PersistentStorage::Flush();
    sky_game_stopped(status, reason.c_str());
}

void Frame(void* arg) {
    auto& session = *static_cast<WebSession*>(arg);
    try {
        bool running = session.app->Step();
        sky::PersistentStorage::Flush();
        if (const std::string& scene = session.app->engine().scene().name(); scene != session.shownScene) {
            sky_scene_shown(scene.c_str(), session.shownScene.empty());
            session.shownScene = scene;
        }
        if (!running) Stop(session.app->Finish(), "the session ended");
    } catch (const sky::ContentError& e) {
        std::cerr << "skyraid: bad content: " << e.what() << "\n";
        Stop(1, std::string("bad content: ") + e.what());
    }
}

WebSession* gSession = nullptr;  // for the page's state query

}  // namespace

/// The game's state as `dump` prints it (one JSON object), for the page's tests and measurements; "{}"
/// before the game runs.
extern "C" EMSCRIPTEN_KEEPALIVE const char* sky_state() {
    static std::string text;
    text = gSession && gSession->app ? sky::ScriptSession::SnapshotLine(gSession->app->engine()) : "{}";
    return text.c_str();
}

int main(int argc, char** argv) {
    auto* session = gSession = new WebSession;
    std::optional<int> exitCode;
    session->command = sky::CommandLine::Parse(argc, argv, exitCode);
    if (exitCode) return *exitCode;
    int status = 0;
    session->app = sky::App::Open(session->command, argv[0], status);
    if (!session->app) {
        sky_game_stopped(status, "the game could not start: see the console");
        return status;
    }
    // The browser paces the frames: 0 frames per second follows its animation frames (the display's rate).
    if (sky::WindowLoop* window = session->app->window()) window->SetPacing(false);
    emscripten_set_main_loop_arg(Frame, session, 0, 1);
    return 0;
}
