/*
 * Turns script lines into input events, preference writes and frame counts. The frame loop calls
 * BeforeFrame, which reads commands until one sets framesLeft_ or the session ends; ReadCommand
 * splits each line and Execute picks its handler. Handlers return an empty string on success or a
 * message that fails the session, while Warn reports a problem and lets it go on. Preference
 * writes wait in unstored_ until ReportDurable has printed them.
 */
#include "app/ScriptSession.h"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/PauseControl.h"
#include "app/ScriptFile.h"
#include "platform/Engine.h"
#include "platform/Preferences.h"
#include "platform/ui/Button.h"

namespace sky {
namespace {
// Puts one space between words whatever the line had, so a string preference written with several
// spaces in a row is stored with one.
std::string Join(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& w : words) text += (text.empty() ? "" : " ") + w;
    return text;
}

// The number must fill the whole text: "12x" and "+5" are refused, and so is a value too large for
// long long.
bool ParseLong(const std::string& text, long long& out) {
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && p == text.data() + text.size();
}

// The classic locale keeps the decimal point a dot whatever the global locale is. Demanding the
// end of the text refuses "1.5s".
bool ParseFloat(const std::string& text, double& out) {
    std::istringstream s(text);
    s.imbue(std::locale::classic());
    s >> out;
    return s && s.eof() && std::isfinite(out);
}

// Commands that change the game, as opposed to those that run it, print or end it.
bool Acts(const std::string& command) {
    // Commands added through AddCommand count as acting too, since only these five names are left
    // out.
    return command != "frames" && command != "seconds" && command != "frame" && command != "dump" &&
           command != "quit";
}
}  // namespace

// Counting starts after the lines already read, so messages give positions in the whole source:
// with linesBefore 3, the first line read here is number 4. It is taken from options_, as the
// parameter has been moved from by then.
ScriptSession::ScriptSession(Engine& engine, ScriptFile& in, std::ostream& out, std::ostream& err,
                             Options options)
    : engine_(engine),
      in_(in),
      out_(out),
      err_(err),
      options_(std::move(options)),
      line_(options_.linesBefore) {
    // A replay's frames see the pictures as ready as the recording saw them: all of them until it says
    // otherwise (a headless recording has nothing to prepare).
    if (options_.replay) engine_.ReplayPreparedShare(1.0f);
}

// A second command of the same name replaces the first. Execute tries the built-in names before
// this map, so a built-in command cannot be replaced.
void ScriptSession::AddCommand(std::string name, Command command) {
    commands_[std::move(name)] = std::move(command);
}

// Each call that returns Running pays for one frame: after "frames 3" three calls return without
// reading on, and the fourth reads the next line. "frames 0" leaves the count at zero, so reading
// simply continues.
ScriptSession::Status ScriptSession::BeforeFrame() {
    ReportDurable();
    while (status_ == Status::Running && framesLeft_ == 0) {
        if (!ReadCommand()) break;
    }
    if (status_ == Status::Running) {
        --framesLeft_;
        framesRun_ = true;
    } else {
        // No later frame will report the writes made since the last one, so they are reported
        // before the end status goes back.
        ReportDurable();
    }
    return status_;
}

// Reads and runs one line; false once the source has ended.
bool ScriptSession::ReadCommand() {
    std::string line;
    ScriptFile::Read read = in_.NextLine(line);
    if (read == ScriptFile::Read::End) {
        status_ = Status::Finished;
        return false;
    }
    // Counted before blank lines and comments are skipped, so that messages match the line numbers
    // of the source.
    ++line_;
    std::string problem;
    std::vector<std::string> words;
    if (read == ScriptFile::Read::TooLong) {
        problem = "the line is longer than " + std::to_string(ScriptFile::kMaxLine) + " bytes";
    } else {
        words = ScriptFile::Words(line);
        if (words.empty() || words[0][0] == '#') return true;
        // Reset before Execute so that a recorded frame's length does not leak into a later
        // "frames" or "seconds"; "frame" sets its own again.
        frameSeconds_ = kFrameSeconds;
        problem = Execute(words);
    }
    if (!problem.empty()) {
        err_ << options_.label << ":" << line_ << ": " << problem << std::endl;
        // Nothing is read after this: the loop in BeforeFrame stops on the changed status. A line
        // that was too long also ends here, which keeps the empty word list away from the observer
        // below.
        status_ = Status::Failed;
    } else if (observer_ && Acts(words[0])) {
        observer_(Join(words));
    }
    return true;
}

std::string ScriptSession::Execute(const std::vector<std::string>& w) {
    const std::string& cmd = w[0];
    auto count = [&](size_t n) { return w.size() == n + 1; };
    if (cmd == "frames" || cmd == "seconds" || (cmd == "frame" && options_.replay)) return Frames(w);
    if (cmd == "call") return count(1) ? Call(w[1]) : "'call' takes one operation name";
    if (cmd == "pointer") return Pointer(w);
    if (cmd == "steer") return Steer(w);
    if (cmd == "ui") return Ui(w);
    if (cmd == "screen") return Screen(w);
    if (cmd == "pref") return Pref(w);
    if (cmd == "prepared" && options_.replay) return Prepared(w);
    if (cmd == "pause") {
        if (!count(0)) return "'pause' takes nothing";
        if (!pause_ || !pause_->Press()) Warn("no pause control is shown now");
        return "";
    }
    if (cmd == "dump") {
        if (!count(0)) return "'dump' takes nothing";
        Dump();
        return "";
    }
    if (cmd == "quit") {
        status_ = Status::Finished;
        return "";
    }
    // Outside a replay "frame" and "prepared" fall through to this lookup, and are unknown unless
    // the game has added them.
    if (auto it = commands_.find(cmd); it != commands_.end()) {
        return it->second(std::vector<std::string>(w.begin() + 1, w.end()));
    }
    return "unknown command '" + cmd + "'";
}

std::string ScriptSession::Frames(const std::vector<std::string>& w) {
    const std::string& cmd = w[0];
    if (w.size() != 2) return "'" + cmd + "' takes one number";
    if (cmd == "frames") {
        long long n = 0;
        if (!ParseLong(w[1], n) || n < 0)
            return "'frames' needs a whole number of frames, not '" + w[1] + "'";
        if (n > kMaxFrames) return "'frames' takes at most " + std::to_string(kMaxFrames) + " frames";
        framesLeft_ = n;
        return "";
    }
    double s = 0;
    if (!ParseFloat(w[1], s) || s < 0) return "'" + cmd + "' needs a number of seconds, not '" + w[1] + "'";
    if (cmd == "frame") {
        // One recorded frame; its exact length, as the window measured it.
        frameSeconds_ = static_cast<float>(s);
        framesLeft_ = 1;
        return "";
    }
    // Rounds up to whole frames: 0.51 seconds is 30.6 frames, so 31 run. The small subtraction
    // keeps a product that lands a hair above a whole number from costing an extra frame.
    double frames = std::ceil(s * 60.0 - 1e-9);
    // Compared as a double before the cast, because converting a value outside the range of long
    // long is undefined.
    if (frames > static_cast<double>(kMaxFrames)) {
        return "'seconds' takes at most " + std::to_string(kMaxFrames / 60) + " seconds";
    }
    framesLeft_ = static_cast<long long>(frames);
    return "";
}

std::string ScriptSession::Pointer(const std::vector<std::string>& w) {
    if (w.size() < 2) return "'pointer' needs down, move or up";
    if (w[1] == "up") {
        if (w.size() != 2) return "'pointer up' takes no position";
        engine_.input().Queue(Input::EventKind::Up);
        return "";
    }
    if (w[1] != "down" && w[1] != "move") return "'pointer' needs down, move or up, not '" + w[1] + "'";
    double x = 0, y = 0;
    // The word count is tested first, so w[2] and w[3] are read only when they exist.
    if (w.size() != 4 || !ParseFloat(w[2], x) || !ParseFloat(w[3], y)) {
        return "'pointer " + w[1] + "' needs X Y in pixels";
    }
    engine_.input().Queue(w[1] == "down" ? Input::EventKind::Down : Input::EventKind::Move,
                          {static_cast<float>(x), static_cast<float>(y)});
    return "";
}

// The direction keys or a stick give, each from -1 to 1; 0 0 lets go.
std::string ScriptSession::Steer(const std::vector<std::string>& w) {
    double x = 0, y = 0;
    // The limit is on the length of the pair, so "0.6 0.8" passes and "1 1", about 1.41 long, does
    // not. The margin admits rounded diagonals such as "0.7071068 0.7071068".
    if (w.size() != 3 || !ParseFloat(w[1], x) || !ParseFloat(w[2], y) || std::hypot(x, y) > 1.0 + 1e-6) {
        return "'steer' needs X Y from -1 to 1, at most 1 long together";
    }
    engine_.input().Queue(Input::EventKind::Steer, {static_cast<float>(x), static_cast<float>(y)});
    return "";
}

std::string ScriptSession::Ui(const std::vector<std::string>& w) {
    static const std::map<std::string, Vector2> kSteps = {
        {"left", {-1, 0}}, {"right", {1, 0}}, {"up", {0, 1}}, {"down", {0, -1}}};
    if (w.size() == 2 && w[1] == "press") {
        engine_.input().Queue(Input::EventKind::Submit);
        return "";
    }
    auto step = w.size() == 2 ? kSteps.find(w[1]) : kSteps.end();
    if (step == kSteps.end()) return "'ui' needs up, down, left, right or press";
    engine_.input().Queue(Input::EventKind::Navigate, step->second);
    return "";
}

// `screen W H` before the first frame; a replay also gives the pixel density, at any frame.
std::string ScriptSession::Screen(const std::vector<std::string>& w) {
    long long width = 0, height = 0;
    // Starts from the present density, so the form without one keeps it.
    double density = engine_.screen().pixelDensity;
    bool densityOk =
        w.size() == 3 || (options_.replay && w.size() == 4 && ParseFloat(w[3], density) && density > 0);
    // A wrong word count stops the test before w[1] and w[2] are read. The screen is written only
    // after every check, so a refused line leaves it unchanged.
    if (!densityOk || !ParseLong(w[1], width) || !ParseLong(w[2], height) || width < 1 || height < 1 ||
        width > 16384 || height > 16384) {
        return "'screen' needs a width and a height in pixels";
    }
    if (framesRun_ && !options_.replay) return "'screen' only works before the first frame";
    engine_.screen().width = static_cast<int>(width);
    engine_.screen().height = static_cast<int>(height);
    engine_.screen().pixelDensity = static_cast<float>(density);
    return "";
}

// The share of its pictures the recording's renderer had ready, seen by the frames from the next one on.
std::string ScriptSession::Prepared(const std::vector<std::string>& w) {
    double share = 0;
    if (w.size() != 2 || !ParseFloat(w[1], share) || share < 0 || share > 1)
        return "'prepared' needs the share of the pictures ready, from 0 to 1";
    engine_.ReplayPreparedShare(static_cast<float>(share));
    return "";
}

// A name no control is bound to, such as a misspelling, fails the session; a bound control that
// cannot be pressed now only warns, and the script goes on.
std::string ScriptSession::Call(const std::string& operation) {
    // The control a player would press: a shown, interactable button bound to the operation.
    if (Button* b = Button::Pressable(engine_, operation)) {
        b->Press();
        return "";
    }
    if (Button::BoundTo(engine_, operation).empty())
        return "unknown operation '" + operation + "': no control is bound to it";
    Warn("no control bound to '" + operation + "' is shown and pressable now; nothing happened");
    return "";
}

std::string ScriptSession::Pref(const std::vector<std::string>& w) {
    if (w.size() < 4) return "'pref' needs KEY int|float|string VALUE";
    const std::string& key = w[1];
    const std::string& type = w[2];
    if (type == "int") {
        long long v = 0;
        // The range is checked on the wide value, since the cast to int below would otherwise
        // change it silently.
        if (w.size() != 4 || !ParseLong(w[3], v) || v < INT32_MIN || v > INT32_MAX) {
            return "'pref " + key + " int' needs a 32-bit whole number";
        }
        engine_.prefs().SetInt(key, static_cast<int>(v));
    } else if (type == "float") {
        double v = 0;
        if (w.size() != 4 || !ParseFloat(w[3], v)) return "'pref " + key + " float' needs a number";
        engine_.prefs().SetFloat(key, static_cast<float>(v));
    } else if (type == "string") {
        engine_.prefs().SetString(key, Join(std::vector<std::string>(w.begin() + 3, w.end())));
    } else {
        return "'pref' type must be int, float or string, not '" + type + "'";
    }
    // Taken right after the write, so the number belongs to this key. Refused lines return earlier
    // and never wait for a "durable" line.
    unstored_.emplace_back(engine_.prefs().LastWrite(), key);
    return "";
}

// "durable KEY" once a `pref` write of the script is stored for good, so a test that kills the session
// knows which writes must survive. The session waits for the store before the next frame, so the lines
// come at the same place in the output on every run (a write that cannot be stored never gets one).
void ScriptSession::ReportDurable() {
    if (unstored_.empty()) return;
    engine_.prefs().Flush();
    const std::uint64_t durable = engine_.prefs().Durable();
    // Entries are in write order, so the loop can stop at the first one not yet stored: with
    // writes 4, 5 and 6 waiting and 5 durable, it prints two lines and keeps 6.
    while (!unstored_.empty() && unstored_.front().first <= durable) {
        out_ << "durable " << unstored_.front().second << std::endl;
        unstored_.pop_front();
    }
}

void ScriptSession::Warn(const std::string& what) {
    err_ << options_.label << ":" << line_ << ": warning: " << what << std::endl;
}

void ScriptSession::Dump() {
    out_ << SnapshotLine(engine_) << std::endl;
}

// Static, so a caller with an engine but no session can get the same text.
std::string ScriptSession::SnapshotLine(Engine& engine) {
    nlohmann::json snap = engine.Snapshot();
    nlohmann::json prefs = nlohmann::json::object();
    for (const auto& e : engine.prefs().All()) {
        switch (e.type) {
            case Preferences::Type::Int:
                prefs[e.key] = e.intValue;
                break;
            case Preferences::Type::Float:
                prefs[e.key] = e.floatValue;
                break;
            case Preferences::Type::String:
                prefs[e.key] = e.stringValue;
                break;
        }
    }
    // Set last, so it would replace an engine section that was also called "prefs".
    snap["prefs"] = prefs;
    // Stored strings and promotion names come from outside and may be any bytes.
    return snap.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace sky
