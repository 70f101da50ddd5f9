#pragma once
// The windowed session: the window (WindowSettings: title, aspect, pause operation, music), the
// SDL renderer and sound, and one frame at a time. Its whole state lives in this object, so a driver
// can call Step() from wherever its frames come from: App::Run on the desktop, the browser's animation
// frames on the web.
//
// With a script or a replay, that drives the session as it does headless (a script with exact 1/60 s
// frames, a replay with the frames it recorded), and live input is ignored so the run stays the same.
// Otherwise the player's input goes to the engine; Escape, the back key and losing focus press the
// pause control while it is shown (a phone game pauses in the background). Frames follow the display:
// vsync, or an absolute 1/refresh schedule when the display does not pace them.

#include <memory>
#include <string>

#include "app/CommandLine.h"
#include "app/FramePacer.h"
#include "app/FrameTimes.h"
#include "app/WindowSettings.h"
#include "platform/sdl/SdlWindow.h"

namespace sky {

class Engine;
class ScriptSession;
class PauseControl;
class ReplayRecorder;
class SdlRenderer;
class SdlAudio;

class WindowLoop {
  public:
    /// What drives the session besides the player; any may be null.
    struct Drivers {
        ScriptSession* script = nullptr;  ///< a script or a replay
        ReplayRecorder* recorder = nullptr;
        PauseControl* pause = nullptr;
    };

    /// Opens the window, renderer and sound and sets the engine's screen to the game area. Null, after
    /// one message on standard error, when there is no display.
    static std::unique_ptr<WindowLoop> Open(Engine& engine, const CommandLine& command, Drivers drivers);
    ~WindowLoop();

    /// Starts the music and rasterizing the sprites (once the first scene is activated).
    void Begin();
    /// One frame: events, the script or replay, the engine's frame, present, pacing. False once the
    /// session is over (the window closed, the script or replay ended).
    bool Step();
    /// Draws the last state again and saves it as a PNG; returns what went wrong, or "".
    std::string SaveScreenshot(const std::string& path);
    /// Whether Step waits for the frame's slot itself (off when the caller's frames are paced already,
    /// as the browser's are).
    void SetPacing(bool on) { pacing_ = on; }

    /// Draws the engine's current state off-screen at its screen size into a PNG (headless --screenshot).
    /// Returns what went wrong, or "".
    static std::string SaveOffscreen(Engine& engine, const std::string& path);

  private:
    WindowLoop(Engine& engine, const CommandLine& command, Drivers drivers);
    bool OpenBackEnds();
    bool TakeInput(SdlWindow::Events& events);
    void UpdateScreen();
    float FrameSeconds();
    void Present(double workMs);
    void OpenAudio();

    Engine& engine_;
    CommandLine command_;
    Drivers drivers_;
    WindowSettings settings_;
    std::unique_ptr<SdlWindow> window_;
    std::unique_ptr<SdlRenderer> renderer_;
    std::unique_ptr<SdlAudio> audio_;
    std::unique_ptr<FramePacer> pacer_;
    FrameTimes frameTimes_;
    FramePacer::Clock::time_point lastFrame_{}, lastPresent_{};
    long long frame_ = 0;
    bool pacing_ = true;
    bool soundOpened_ = false;  // by the second frame
};

}  // namespace sky
