// The real window under a display (DISPLAY, else a virtual one through xvfb-run): a scripted session from
// the loading screen into a Classic run, its last frame saved as PNG, and the HUD and the ship looked
// for in that picture where they stand.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "fixtures/HeadlessSession.h"
#include "platform/ImageDecoder.h"

namespace sky {
namespace {
namespace fs = std::filesystem;
using nlohmann::json;

struct WindowRun {
    int status = -1;
    std::vector<json> snapshots;
    std::string err;
    RgbImage frame;
};

// How to reach a display: the one we have, else xvfb-run; nullptr when there is none at all.
const char* DisplayPrefix() {
    const char* display = std::getenv("DISPLAY");
    if (display && *display) return "";
    if (std::system("command -v xvfb-run >/dev/null 2>&1") == 0)
        return "xvfb-run -a -s '-screen 0 1280x1024x24' ";
    return nullptr;
}

WindowRun RunWindow(const std::string& script, const testing::TempDir& dir, const fs::path& png) {
    fs::path scriptFile = dir.path() / "window.script", errFile = dir.path() / "window.err";
    std::ofstream(scriptFile) << script;
    // ctest runs every test with SDL's dummy video driver; the window needs the real one.
    std::string cmd = std::string("env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy ") + DisplayPrefix() +
                      SKY_BINARY + " --platform desktop --data-dir '" + dir.path().string() + "' --script '" +
                      scriptFile.string() + "' --screenshot '" + png.string() + "' 2>'" + errFile.string() +
                      "'";
    WindowRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::string out;
    std::array<char, 65536> buf{};
    while (size_t n = fread(buf.data(), 1, buf.size(), p)) out.append(buf.data(), n);
    int raw = pclose(p);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    for (size_t start = 0; start < out.size();) {
        size_t end = out.find('\n', start);
        std::string line = out.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!line.empty() && line[0] == '{') r.snapshots.push_back(json::parse(line));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    std::ifstream e(errFile);
    r.err.assign(std::istreambuf_iterator<char>(e), {});
    std::ifstream f(png, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(f)), {});
    if (!bytes.empty()) r.frame = ImageDecoder::Decode(bytes).image;
    return r;
}

// Pixels matching `test` in the rectangle [x0, x1) x [y0, y1) (picture rows from the top), clipped.
int Count(const RgbImage& img, int x0, int y0, int x1, int y1, const std::function<bool(RgbPixel)>& test) {
    int n = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, img.height); ++y) {
        for (int x = std::max(x0, 0); x < std::min(x1, img.width); ++x) n += test(img.At(x, y)) ? 1 : 0;
    }
    return n;
}

// The ship's colours: its blue wings and its pale hull; the HUD's white texts and controls.
bool ShipBlue(RgbPixel p) {
    return p.b > 150 && p.b > p.r + 70 && p.b > p.g + 30;
}
bool Pale(RgbPixel p) {
    return p.r > 170 && p.g > 180 && p.b > 200;
}
bool White(RgbPixel p) {
    return p.r > 225 && p.g > 225 && p.b > 225;
}
// The HUD's health bar fill.
bool HealthRed(RgbPixel p) {
    return p.r > 200 && p.g < 130 && p.b < 130;
}

float CameraHalfHeight() {
    std::ifstream f(std::string(SKY_SOURCE_ASSETS) + "/scenes/main/world.json");
    json world = json::parse(f);
    for (const json& o : world["objects"]) {
        for (const json& c : o.value("components", json::array())) {
            if (c.value("type", "") == "Camera") return c.value("orthographicSize", 5.0f);
        }
    }
    return 5.0f;
}

TEST(WindowSmoke, ClassicRunShowsTheHudAndTheShip) {
    if (!DisplayPrefix())
        GTEST_SKIP() << "no display: set DISPLAY, or install xvfb and xauth (scripts/setup does)";
    testing::TempDir dir;
    fs::path png = fs::path(SKY_BUILD_DIR) / "window-smoke.png";
    fs::remove(png);
    WindowRun r = RunWindow(R"(seconds 3
call PressedButtonClassic
seconds 2.5
dump
)",
                            dir, png);
    if (r.status == 1 && r.err.find("no display") != std::string::npos) GTEST_SKIP() << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("missing sprite"), std::string::npos) << r.err;
    ASSERT_EQ(r.snapshots.size(), 1u) << r.err;
    ASSERT_EQ(r.frame.width, 540) << "no 540 x 960 picture at " << png;
    ASSERT_EQ(r.frame.height, 960);
    const json& s = r.snapshots[0];
    ASSERT_TRUE(s["panels"]["playPanel"].get<bool>()) << s.dump();
    ASSERT_TRUE(s["ship"]["active"].get<bool>()) << s.dump();

    // The ship where the game says it is (world units through the camera to picture pixels).
    float half = CameraHalfHeight();
    float perUnit = 960.0f / (2 * half);
    int sx = static_cast<int>(std::lround(270 + s["ship"]["x"].get<float>() * perUnit));
    int sy = static_cast<int>(std::lround(480 - s["ship"]["y"].get<float>() * perUnit));
    int reach = static_cast<int>(perUnit / 2);
    EXPECT_GT(Count(r.frame, sx - reach, sy - reach, sx + reach, sy + reach, ShipBlue), 200)
        << "ship at " << sx << "," << sy;
    EXPECT_GT(Count(r.frame, sx - reach, sy - reach, sx + reach, sy + reach, Pale), 200)
        << "ship at " << sx << "," << sy;

    // The HUD across the top: the score and the pause control in white, the health bar in red.
    EXPECT_GT(Count(r.frame, 0, 0, 270, 100, White), 100) << "score";
    EXPECT_GT(Count(r.frame, 400, 0, 540, 100, White), 500) << "pause control";
    EXPECT_GT(Count(r.frame, 0, 90, 300, 160, HealthRed), 1500) << "health bar";
}

// Headless runs draw their last frame off-screen: the loading screen's title stands in its gold.
TEST(WindowSmoke, HeadlessScreenshotDrawsTheLastFrameOffScreen) {
    testing::TempDir dir;
    fs::path png = dir.path() / "headless.png";
    testing::SessionResult r =
        testing::RunSession("frames 3\n", dir.path(), "--screenshot '" + png.string() + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    std::ifstream f(png, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(f)), {});
    RgbImage frame = ImageDecoder::Decode(bytes).image;
    ASSERT_EQ(frame.width, 540);
    ASSERT_EQ(frame.height, 960);
    auto gold = [](RgbPixel p) { return p.r > 200 && p.g > 160 && p.g < 230 && p.b < 120; };
    EXPECT_GT(Count(frame, 0, 300, 540, 470, gold), 500);
}

TEST(WindowSmoke, NoDisplayIsOneMessageAndStatusOne) {
    testing::TempDir dir;
    std::string cmd =
        std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy ") +
        SKY_BINARY + " --data-dir '" + dir.path().string() + "' 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_TRUE(p);
    std::string out;
    std::array<char, 4096> buf{};
    while (size_t n = fread(buf.data(), 1, buf.size(), p)) out.append(buf.data(), n);
    int raw = pclose(p);
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 1) << out;
    EXPECT_NE(out.find("no display"), std::string::npos) << out;
}

}  // namespace
}  // namespace sky
