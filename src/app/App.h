#pragma once
// Composition of a session: engine, content, scenes, the script or replay, the recorder, and the
// headless or windowed frame loop. The whole session lives in one heap object, so a driver that gets
// its frames from elsewhere (the browser) calls Step() itself; Run() is the desktop's driver.

#include <filesystem>
#include <memory>

#include "app/CommandLine.h"

namespace sky {

class Engine;
class WindowLoop;

class App {
  public:
    /// Builds the session and starts its first scene. Null, after one message on standard error and
    /// with the exit status in `status`, when it cannot start.
    static std::unique_ptr<App> Open(const CommandLine& command, const char* argv0, int& status);
    ~App();

    /// One frame of the session; false once it is over (then Finish()).
    bool Step();
    /// Ends the session (a replay prints its final snapshot, --screenshot is saved); returns the exit
    /// status.
    int Finish();
    /// The windowed loop, or null headless.
    WindowLoop* window() const { return window_.get(); }
    Engine& engine() const { return *engine_; }

    /// Runs a whole session; returns the process exit status.
    static int Run(const CommandLine& command, const char* argv0);

  private:
    struct Parts;
    App();
    int Build(const CommandLine& command, const char* argv0);
    int OpenSources();
    void StartEngine(const char* argv0);
    int FirstScene() const;
    int StartDrivers();
    void Begin();

    std::unique_ptr<Parts> parts_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<WindowLoop> window_;
};

}  // namespace sky
