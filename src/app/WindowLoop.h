#pragma once
// The windowed session: opens the window (settings/window.json: title, aspect, pause operation, music),
// the SDL renderer and sound, starts the first scene and runs frames that follow the display (vsync, or
// a cap at the display's rate) until the window closes.
//
// With --script the script drives the session as it does headless, with exact 1/60 s frames, and live
// pointer and pause input is ignored so the run stays the same as the headless one. Escape, the back key
// and losing focus press the pause control while it is shown (a phone game pauses in the background).
// --screenshot saves the last frame as PNG.
//
// Run drives the frames itself; a host with a frame loop of its own (the browser) calls Start, then
// Step once per frame, then Finish, and keeps the loop object on the heap.

#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#if SKY_THREADS
#include <thread>
#endif

#include "app/CommandLine.h"

namespace sky {

class Engine;
class ScriptSession;
class SdlAudio;
class SdlRenderer;
class SdlWindow;
class SoundSynth;

class WindowLoop {
  public:
    WindowLoop(Engine& engine, const CommandLine& command);
    /// Unhooks the back ends from the engine, which outlives the loop.
    ~WindowLoop();
    WindowLoop(const WindowLoop&) = delete;
    WindowLoop& operator=(const WindowLoop&) = delete;

    /// Runs the whole windowed session, paced to the display; returns the exit status (1 with one
    /// message when there is no display).
    int Run();
    /// Opens the window, the renderer and sound and starts the first scene. Returns the exit status
    /// when the session cannot start.
    std::optional<int> Start();
    /// One frame: events, the script's next step, the engine's frame, the present. False once the
    /// session is over (the window closed or the script ended).
    bool Step();
    /// Ends the session (saves --screenshot); returns its exit status.
    int Finish();
    /// Draws the engine's current state off-screen at its screen size into a PNG (headless --screenshot).
    /// Returns what went wrong, or "".
    static std::string SaveOffscreen(Engine& engine, const std::string& path);

  private:
    void PressPause();
    void UpdateScreen();

    Engine& engine_;
    const CommandLine& command_;
    std::string pauseOperation_;
    std::ifstream scriptFile_;
    std::unique_ptr<ScriptSession> script_;
    std::unique_ptr<SdlWindow> window_;
    std::unique_ptr<SdlRenderer> renderer_;
    std::unique_ptr<SoundSynth> synth_;
    std::unique_ptr<SdlAudio> audio_;
#if SKY_THREADS
    std::jthread prepare_;  // last: stops before the renderer it fills goes away
#endif
    std::uint64_t lastFrame_ = 0;
};

}  // namespace sky
