#pragma once
// Writes a session as a replay (ReplayHeader, then script lines) while it runs: every command and input
// event in front of the frame it went into, then the frame: "frames N" for runs of exact 1/60 s frames
// without input between them, "frame DT" for a frame of DT real seconds (windowed sessions). The
// pause presses of Escape and of losing focus are written as "pause", a changed screen as
// "screen W H DENSITY", and a change of the share of the pictures the renderer has ready (which the
// loading screen waits for, and which follows the machine) as "prepared S". Written a frame at a time,
// so a session that crashes leaves its replay behind.

#include <fstream>
#include <string>
#include <vector>

#include "platform/Input.h"
#include "platform/Screen.h"

namespace sky {

struct ReplayHeader;
class Engine;

class ReplayRecorder {
  public:
    ~ReplayRecorder();
    /// Creates the file; returns "" or what went wrong.
    std::string Open(const std::string& path);
    /// Writes the header; nothing is noted before it. `engine` (the recorded one) outlives the recorder.
    void Begin(const ReplayHeader& header, const Engine& engine);
    /// A command that acted on the game, in script syntax, taking effect with the coming frame.
    void Note(const std::string& command);
    void Note(const Input::Event& event);
    /// The engine's screen before a frame; noted only when it changed.
    void NoteScreen(const Screen& screen);
    /// The frame that just ran, `seconds` long.
    void EndFrame(float seconds);

  private:
    void WriteRun();
    void NotePrepared(float share);

    std::ofstream file_;
    bool begun_ = false;
    std::vector<std::string> pending_;
    long long run_ = 0;  // exact 1/60 s frames not written yet
    Screen screen_;
    const Engine* engine_ = nullptr;
    float prepared_ = 1.0f;  // what a replay starts from
};

}  // namespace sky
