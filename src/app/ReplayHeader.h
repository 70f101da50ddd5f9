#pragma once
// The start of a replay file: what a session needs to begin exactly as the recorded one did. Plain
// text, one "name value" per line, ended by "begin"; the frames and the input follow as script lines.
//
//   skyraid-replay 1
//   build 0.1.0+rules1        project version and rules version; other builds refuse the file
//   seed 1 | platform android | ads house|scripted | date 12%2F23%2F26 | screen 540 960 1
//   autoplay 0 | invulnerable 0 | demo 0 | start-level 1 | scene -
//   pref KEY int|float|string VALUE    (every stored preference; bytes outside ASCII as %XX)
//   begin

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "platform/Preferences.h"
#include "platform/Screen.h"

namespace sky {

class ScriptFile;
class Engine;

struct ReplayHeader {
    static constexpr int kFormat = 1;

    std::string build = SKY_BUILD_VERSION;
    std::uint64_t seed = 1;
    std::string platform = "android";
    bool houseAds = false;  ///< the drawn house ads (windowed sessions), else the scripted SDK
    std::string date;       ///< the day as the ads' daily reset sees it
    Screen screen;
    bool autoplay = false, invulnerable = false, demo = false;
    int startLevel = 1;
    std::string scene;
    std::vector<Preferences::Entry> prefs;

    void Write(std::ostream& out) const;
    /// Reads the header up to its "begin" line; `line` counts the lines read. Returns "" or what is
    /// wrong with line `line`.
    std::string Read(ScriptFile& in, int& line);
    /// Stores the recorded preferences.
    void ApplyPrefs(Preferences& prefs) const;

    /// Any bytes as one word: %XX for bytes outside printable ASCII, space and '%'.
    static std::string Encode(const std::string& text);
    static bool Decode(const std::string& word, std::string& text);
    /// The shortest decimal text that reads back as the same float.
    static std::string Exact(float value);

  private:
    std::string ReadField(const std::vector<std::string>& words);
    std::string ReadPref(const std::vector<std::string>& words);
};

}  // namespace sky
