#include "app/CommandLine.h"

#include <cstdio>
#include <iostream>
#include <regex>

#include <CLI/CLI.hpp>

namespace sky {

CommandLine CommandLine::Parse(int argc, char** argv, std::optional<int>& exitCode) {
    CommandLine c;
    CLI::App app{"skyraid: a portrait airplane shooter", "skyraid"};
    std::string window;
    app.add_flag("--headless", c.headless, "run without a window (tests, scripted sessions, benchmarks)");
    app.add_option("--seed", c.seed, "seed of the session's random source");
    app.add_option("--data-dir", c.dataDir, "folder of the stored preferences and logs");
    app.add_option("--platform", c.platform, "platform identity the game sees")
        ->check(CLI::IsMember({"android", "ios", "desktop"}));
    app.add_option("--script", c.script, "scripted session: a file, or - for standard input");
    app.add_option("--assets", c.assetsDir, "folder of the game's assets");
    app.add_option("--screenshot", c.screenshot, "save the last frame as a PNG file");
    app.add_option("--window", window, "window size in points, WxH (default 540x960)");
    app.add_flag("--autoplay", c.autoplay, "let the built-in pilot play");
    app.add_flag("--verbose", c.verbose, "print the debug log on the terminal too");
    app.add_flag("--invulnerable", c.invulnerable)->group("");
    app.add_option("--start-level", c.startLevel)->check(CLI::Range(1, 50))->group("");
    app.add_option("--scene", c.scene, "start in this scene instead of the loading screen");
    try {
        app.parse(argc, argv);
        if (!window.empty()) {
            std::smatch m;
            if (!std::regex_match(window, m, std::regex(R"((\d{2,5})x(\d{2,5}))"))) {
                throw CLI::ValidationError("--window", "must be WxH, e.g. 540x960");
            }
            c.windowWidth = std::stoi(m[1]);
            c.windowHeight = std::stoi(m[2]);
        }
        c.seedGiven = app.count("--seed") > 0;
    } catch (const CLI::CallForHelp&) {
        std::cout << app.help();
        exitCode = 0;
    } catch (const CLI::ParseError& e) {
        std::cerr << "skyraid: " << e.what() << "\n\n" << app.help();
        exitCode = 2;
    }
    return c;
}

}  // namespace sky
