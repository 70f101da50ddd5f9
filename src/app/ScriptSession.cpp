#include "app/ScriptSession.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/Engine.h"
#include "platform/Preferences.h"
#include "platform/ui/Button.h"

namespace sky {
namespace {
std::vector<std::string> Words(const std::string& line) {
    std::istringstream s(line);
    std::vector<std::string> words;
    for (std::string w; s >> w;) words.push_back(w);
    return words;
}

bool ParseLong(const std::string& text, long long& out) {
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && p == text.data() + text.size();
}

bool ParseFloat(const std::string& text, double& out) {
    std::istringstream s(text);
    s.imbue(std::locale::classic());
    s >> out;
    return s && s.eof() && std::isfinite(out);
}
}  // namespace

ScriptSession::ScriptSession(Engine& engine, std::istream& in, std::ostream& out, std::ostream& err)
    : engine_(engine), in_(in), out_(out), err_(err) {}

void ScriptSession::AddCommand(std::string name, Command command) { commands_[std::move(name)] = std::move(command); }

ScriptSession::Status ScriptSession::BeforeFrame() {
    ReportDurable();
    while (status_ == Status::Running && framesLeft_ == 0) {
        std::string line;
        if (!std::getline(in_, line)) {
            status_ = Status::Finished;
            break;
        }
        ++line_;
        std::vector<std::string> words = Words(line);
        if (words.empty() || words[0][0] == '#') continue;
        std::string problem = Execute(words);
        if (!problem.empty()) {
            err_ << "script:" << line_ << ": " << problem << std::endl;
            status_ = Status::Failed;
        }
    }
    if (status_ == Status::Running) {
        --framesLeft_;
        framesRun_ = true;
    } else {
        ReportDurable();
    }
    return status_;
}

// "durable KEY" once a `pref` write of the script is stored for good, so a test that kills the session
// knows which writes must survive. The session waits for the store before the next frame, so the lines
// come at the same place in the output on every run (a write that cannot be stored never gets one).
void ScriptSession::ReportDurable() {
    if (unstored_.empty()) return;
    engine_.prefs().Flush();
    const std::uint64_t durable = engine_.prefs().Durable();
    while (!unstored_.empty() && unstored_.front().first <= durable) {
        out_ << "durable " << unstored_.front().second << std::endl;
        unstored_.pop_front();
    }
}

std::string ScriptSession::Execute(const std::vector<std::string>& w) {
    const std::string& cmd = w[0];
    auto count = [&](size_t n) { return w.size() == n + 1; };
    if (cmd == "frames" || cmd == "seconds") {
        if (!count(1)) return "'" + cmd + "' takes one number";
        if (cmd == "frames") {
            long long n = 0;
            if (!ParseLong(w[1], n) || n < 0) return "'frames' needs a whole number of frames, not '" + w[1] + "'";
            framesLeft_ = n;
        } else {
            double s = 0;
            // Beyond this the frame count would not fit its counter.
            const double most = static_cast<double>(std::numeric_limits<long long>::max()) / 120.0;
            if (!ParseFloat(w[1], s) || s < 0 || s > most) return "'seconds' needs a number of seconds, not '" + w[1] + "'";
            framesLeft_ = static_cast<long long>(std::ceil(s * 60.0 - 1e-9));
        }
        return "";
    }
    if (cmd == "call") return count(1) ? Call(w[1]) : "'call' takes one operation name";
    if (cmd == "pointer") {
        if (w.size() < 2) return "'pointer' needs down, move or up";
        if (w[1] == "up") {
            if (!count(1)) return "'pointer up' takes no position";
            engine_.input().Queue(Input::EventKind::Up);
            return "";
        }
        if (w[1] != "down" && w[1] != "move") return "'pointer' needs down, move or up, not '" + w[1] + "'";
        double x = 0, y = 0;
        if (!count(3) || !ParseFloat(w[2], x) || !ParseFloat(w[3], y)) return "'pointer " + w[1] + "' needs X Y in pixels";
        engine_.input().Queue(w[1] == "down" ? Input::EventKind::Down : Input::EventKind::Move,
                              {static_cast<float>(x), static_cast<float>(y)});
        return "";
    }
    if (cmd == "screen") {
        long long width = 0, height = 0;
        if (!count(2) || !ParseLong(w[1], width) || !ParseLong(w[2], height) || width < 1 || height < 1 ||
            width > 16384 || height > 16384) {
            return "'screen' needs a width and a height in pixels";
        }
        if (framesRun_) return "'screen' only works before the first frame";
        engine_.screen().width = static_cast<int>(width);
        engine_.screen().height = static_cast<int>(height);
        return "";
    }
    if (cmd == "pref") return Pref(w);
    if (cmd == "dump") {
        if (!count(0)) return "'dump' takes nothing";
        Dump();
        return "";
    }
    if (cmd == "quit") {
        status_ = Status::Finished;
        return "";
    }
    if (auto it = commands_.find(cmd); it != commands_.end()) {
        return it->second(std::vector<std::string>(w.begin() + 1, w.end()));
    }
    return "unknown command '" + cmd + "'";
}

std::string ScriptSession::Call(const std::string& operation) {
    // The control a player would press: the first shown, interactable button bound to the operation.
    std::vector<Button*> bound;
    engine_.ForEachObject([&](GameObject& o) {
        for (const auto& c : o.components()) {
            if (auto* b = dynamic_cast<Button*>(c.get()); b && b->operation == operation) bound.push_back(b);
        }
    });
    if (bound.empty()) return "unknown operation '" + operation + "': no control is bound to it";
    for (Button* b : bound) {
        if (b->Press()) break;
    }
    return "";
}

std::string ScriptSession::Pref(const std::vector<std::string>& w) {
    if (w.size() < 4) return "'pref' needs KEY int|float|string VALUE";
    const std::string& key = w[1];
    const std::string& type = w[2];
    if (type == "int") {
        long long v = 0;
        if (w.size() != 4 || !ParseLong(w[3], v) || v < INT32_MIN || v > INT32_MAX) return "'pref " + key + " int' needs a 32-bit whole number";
        engine_.prefs().SetInt(key, static_cast<int>(v));
    } else if (type == "float") {
        double v = 0;
        if (w.size() != 4 || !ParseFloat(w[3], v)) return "'pref " + key + " float' needs a number";
        engine_.prefs().SetFloat(key, static_cast<float>(v));
    } else if (type == "string") {
        std::string v = w[3];
        for (size_t i = 4; i < w.size(); ++i) v += " " + w[i];
        engine_.prefs().SetString(key, v);
    } else {
        return "'pref' type must be int, float or string, not '" + type + "'";
    }
    unstored_.emplace_back(engine_.prefs().LastWrite(), key);
    return "";
}

void ScriptSession::Dump() {
    nlohmann::json snap = engine_.Snapshot();
    nlohmann::json prefs = nlohmann::json::object();
    for (const auto& e : engine_.prefs().All()) {
        switch (e.type) {
            case Preferences::Type::Int: prefs[e.key] = e.intValue; break;
            case Preferences::Type::Float: prefs[e.key] = e.floatValue; break;
            case Preferences::Type::String: prefs[e.key] = e.stringValue; break;
        }
    }
    snap["prefs"] = prefs;
    // Stored texts may hold any bytes; the snapshot line stays valid JSON.
    out_ << snap.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << std::endl;
}

}  // namespace sky
