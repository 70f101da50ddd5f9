#pragma once
// A scripted session: one command per line, read as the session goes.
//
//   frames N | seconds S | call NAME | pointer down X Y | pointer move X Y | pointer up
//   screen W H | pref KEY int|float|string VALUE | dump | quit       (# comments, blank lines)
//
// A bad line prints "script:LINE: what is wrong" to standard error and ends the session with status 2.
// Each `pref` write prints "durable KEY" once the store has it for good: the session waits for the store
// before the frame after the write (and at the end of the script).
// Extra commands can be added by the game (e.g. ads) through AddCommand.

#include <cstdint>
#include <deque>
#include <functional>
#include <istream>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace sky {

class Engine;

class ScriptSession {
public:
    enum class Status { Running, Finished, Failed };
    /// A game command: gets the words after its name; returns "" or what is wrong.
    using Command = std::function<std::string(const std::vector<std::string>& args)>;

    ScriptSession(Engine& engine, std::istream& in, std::ostream& out, std::ostream& err);

    void AddCommand(std::string name, Command command);
    /// Runs commands until the next frame is due. Running: run one frame, then call again.
    Status BeforeFrame();
    int exitStatus() const { return status_ == Status::Failed ? 2 : 0; }

private:
    std::string Execute(const std::vector<std::string>& words);
    std::string Call(const std::string& operation);
    std::string Pref(const std::vector<std::string>& words);
    void Dump();
    void ReportDurable();

    Engine& engine_;
    std::istream& in_;
    std::ostream& out_;
    std::ostream& err_;
    int line_ = 0;
    long long framesLeft_ = 0;
    bool framesRun_ = false;
    Status status_ = Status::Running;
    std::map<std::string, Command> commands_;
    std::deque<std::pair<std::uint64_t, std::string>> unstored_;  // `pref` writes not yet durable, in order
};

}  // namespace sky
