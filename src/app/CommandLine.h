#pragma once
// The command line of skyraid.

#include <cstdint>
#include <optional>
#include <string>

namespace sky {

struct CommandLine {
    bool headless = false;
    std::uint64_t seed = 1;
    bool seedGiven = false;
    std::string dataDir;  ///< empty: $XDG_DATA_HOME/skyraid (a replay: a fresh temporary folder)
    std::string platform = "android";
    std::string script;      ///< file, "-" for standard input, empty for none
    std::string assetsDir;   ///< empty: found next to the binary, or where the game is installed
    std::string screenshot;  ///< PNG written with the last frame
    std::string record;      ///< replay file written as the session goes
    std::string replay;      ///< replay file played back instead of live input or a script
    std::string frameTimes;  ///< text file of each windowed frame's work and present gap
    int windowWidth = 540, windowHeight = 960;
    bool autoplay = false;
    bool verbose = false;  ///< debug lines on the terminal too, not only in the debug log
    // Test sessions only, never offered by the menus: the ship cannot be hurt; Classic starts at this level.
    bool invulnerable = false;
    int startLevel = 1;
    std::string scene;  ///< start in another scene (e.g. "ads-test")

    /// Parses argv. On --help or --version prints to standard output and returns 0 in `exitCode`; on a
    /// bad option prints the usage to standard error and returns 2 in `exitCode`. Otherwise `exitCode`
    /// stays empty.
    static CommandLine Parse(int argc, char** argv, std::optional<int>& exitCode);
};

}  // namespace sky
