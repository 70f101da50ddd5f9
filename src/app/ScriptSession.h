#pragma once
// A scripted session: one command per line, read as the session goes.
//
//   frames N | seconds S | call NAME | pointer down X Y | pointer move X Y | pointer up | pause
//   steer X Y | ui up|down|left|right|press | screen W H | pref KEY int|float|string VALUE | dump | quit
//   (# comments, blank lines)
//
// A bad line prints "script:LINE: what is wrong" to standard error and ends the session with status 2.
// Each `pref` write prints "durable KEY" once the store has it for good: the session waits for the store
// before the frame after the write (and at the end of the script).
// Extra commands can be added by the game (e.g. ads) through AddCommand.
//
// Replays are read by the same session under the label "replay": they add `frame DT` (one frame of DT
// real seconds) and `prepared S` (the share of its pictures the recording's renderer had ready,
// Engine::preparedShare), and may change the screen at any frame (the window was resized).

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace sky {

class Engine;
class ScriptFile;
class PauseControl;

class ScriptSession {
  public:
    enum class Status { Running, Finished, Failed };
    /// A game command: gets the words after its name; returns "" or what is wrong.
    using Command = std::function<std::string(const std::vector<std::string>& args)>;
    /// Told the text of every command that acted on the game (recording a replay).
    using CommandObserver = std::function<void(const std::string& command)>;

    /// Longest run one command may ask for: about 19 days of play at 60 frames a second.
    static constexpr long long kMaxFrames = 100'000'000;
    static constexpr float kFrameSeconds = 1.0f / 60.0f;

    struct Options {
        std::string label = "script";  ///< names the source in messages
        int linesBefore = 0;           ///< lines already read from the source (a replay's header)
        bool replay = false;
    };

    ScriptSession(Engine& engine, ScriptFile& in, std::ostream& out, std::ostream& err, Options options);
    ScriptSession(Engine& engine, ScriptFile& in, std::ostream& out, std::ostream& err)
        : ScriptSession(engine, in, out, err, Options{}) {}

    void AddCommand(std::string name, Command command);
    void SetPauseControl(PauseControl* pause) { pause_ = pause; }
    void ObserveCommands(CommandObserver observer) { observer_ = std::move(observer); }
    /// Runs commands until the next frame is due. Running: run one frame of frameSeconds(), then call
    /// again.
    Status BeforeFrame();
    /// The real time the due frame stands for (1/60 s unless a replay says otherwise).
    float frameSeconds() const { return frameSeconds_; }
    int exitStatus() const { return status_ == Status::Failed ? 2 : 0; }
    /// Prints the state snapshot as one line of JSON (text that is not UTF-8 shows as U+FFFD).
    void Dump();
    /// The snapshot `dump` prints: the engine's sections and every stored preference, as one line.
    static std::string SnapshotLine(Engine& engine);

  private:
    bool ReadCommand();
    std::string Execute(const std::vector<std::string>& words);
    std::string Frames(const std::vector<std::string>& words);
    std::string Pointer(const std::vector<std::string>& words);
    std::string Steer(const std::vector<std::string>& words);
    std::string Ui(const std::vector<std::string>& words);
    std::string Screen(const std::vector<std::string>& words);
    std::string Prepared(const std::vector<std::string>& words);
    std::string Call(const std::string& operation);
    std::string Pref(const std::vector<std::string>& words);
    void Warn(const std::string& what);
    void ReportDurable();

    Engine& engine_;
    ScriptFile& in_;
    std::ostream& out_;
    std::ostream& err_;
    Options options_;
    int line_ = 0;
    long long framesLeft_ = 0;
    float frameSeconds_ = kFrameSeconds;
    bool framesRun_ = false;
    Status status_ = Status::Running;
    std::map<std::string, Command> commands_;
    PauseControl* pause_ = nullptr;
    CommandObserver observer_;
    std::deque<std::pair<std::uint64_t, std::string>> unstored_;  // pref writes not yet durable, oldest first
};

}  // namespace sky
