/*
 * Turns argv into a CommandLine with CLI11 and adds the checks its declarations don't cover. Bad
 * values found after parsing are thrown as CLI11's own errors, so a single chain of handlers
 * prints the message and sets the exit code. A successful parse leaves the exit code empty.
 */
#include "app/CommandLine.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cstdio>
#include <iostream>
#include <regex>

namespace sky {
namespace {
// Digits only: CLI11 would read "-1" as the largest seed and clamp seeds past 64 bits to it.
std::string CheckSeed(const std::string& text) {
    std::uint64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be consumed: for "12x" from_chars stops at the x, so end falls short and
    // the seed is refused.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) {
        return "must be a whole number from 0 to 18446744073709551615, not '" + text + "'";
    }
    return "";
}

void ParseWindow(const std::string& window, CommandLine& c) {
    if (window.empty()) return;
    std::smatch m;
    // At most five digits a side keeps stoi within range; "540x960" yields 540 and 960.
    if (!std::regex_match(window, m, std::regex(R"((\d{2,5})x(\d{2,5}))"))) {
        throw CLI::ValidationError("--window", "must be WxH, e.g. 540x960");
    }
    c.windowWidth = std::stoi(m[1]);
    c.windowHeight = std::stoi(m[2]);
}
}  // namespace

CommandLine CommandLine::Parse(int argc, char** argv, std::optional<int>& exitCode) {
    CommandLine c;
    CLI::App app{"skyraid: a portrait airplane shooter", "skyraid"};
    std::string window, seed;
    app.set_version_flag("--version", std::string("skyraid ") + SKY_VERSION);
    app.add_flag("--headless", c.headless, "run without a window (tests, scripted sessions, benchmarks)");
    // Kept as text so that CheckSeed sees exactly what was typed; the number is converted after
    // parsing.
    app.add_option("--seed", seed, "seed of the session's random source")->check(CheckSeed, "SEED");
    app.add_option("--data-dir", c.dataDir, "folder of the stored preferences and logs");
    app.add_option("--platform", c.platform, "platform identity the game sees")
        ->check(CLI::IsMember({"android", "ios", "desktop"}));
    auto* script = app.add_option("--script", c.script, "scripted session: a file, or - for standard input");
    app.add_option("--record", c.record, "write the session to this replay file");
    app.add_option("--replay", c.replay, "play a recorded session back")->excludes(script);
    app.add_option("--frame-times", c.frameTimes, "write each windowed frame's times to this file");
    app.add_option("--assets", c.assetsDir, "folder of the game's assets");
    app.add_option("--screenshot", c.screenshot, "save the last frame as a PNG file");
    app.add_option("--window", window, "window size in points, WxH (default 540x960)");
    app.add_flag("--autoplay", c.autoplay, "let the built-in pilot play");
    app.add_flag("--verbose", c.verbose, "print the debug log on the terminal too");
    // An empty group name keeps the option out of the help text.
    app.add_flag("--invulnerable", c.invulnerable)->group("");
    app.add_option("--start-level", c.startLevel)->check(CLI::Range(1, 50))->group("");
    app.add_option("--scene", c.scene, "start in this scene instead of the loading screen");
    try {
        app.parse(argc, argv);
        ParseWindow(window, c);
        c.seedGiven = !seed.empty();
        // Cannot fail here, as CheckSeed has already accepted the text.
        if (c.seedGiven) std::from_chars(seed.data(), seed.data() + seed.size(), c.seed);
        if (!c.record.empty() && !c.replay.empty()) {
            throw CLI::ValidationError("--record", "a replay is played, not recorded again");
        }
    } catch (const CLI::CallForHelp&) {
        // Help and version requests are also ParseErrors, so their handlers must come before the
        // general one.
        std::cout << app.help();
        exitCode = 0;
    } catch (const CLI::CallForVersion& e) {
        std::cout << e.what() << "\n";
        exitCode = 0;
    } catch (const CLI::ParseError& e) {
        std::cerr << "skyraid: " << e.what() << "\n\n" << app.help();
        exitCode = 2;
    }
    // Returned after an error too, perhaps half filled, so callers must look at exitCode first.
    return c;
}

}  // namespace sky
