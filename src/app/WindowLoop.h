#pragma once
// The windowed session: opens the window (settings/window.json: title, aspect, pause operation, music),
// the SDL renderer and sound, starts the first scene and runs frames that follow the display (vsync, or
// a cap at the display's rate) until the window closes.
//
// With --script the script drives the session as it does headless, with exact 1/60 s frames, and live
// pointer and pause input is ignored so the run stays the same as the headless one. Escape, the back key
// and losing focus press the pause control while it is shown (a phone game pauses in the background).
// --screenshot saves the last frame as PNG.

#include <string>

#include "app/CommandLine.h"

namespace sky {

class Engine;

class WindowLoop {
  public:
    WindowLoop(Engine& engine, const CommandLine& command) : engine_(engine), command_(command) {}
    /// Runs the whole windowed session; returns the exit status (1 with one message when there is no
    /// display).
    int Run();
    /// Draws the engine's current state off-screen at its screen size into a PNG (headless --screenshot).
    /// Returns what went wrong, or "".
    static std::string SaveOffscreen(Engine& engine, const std::string& path);

  private:
    void PressPause();

    Engine& engine_;
    const CommandLine& command_;
    std::string pauseOperation_;
};

}  // namespace sky
