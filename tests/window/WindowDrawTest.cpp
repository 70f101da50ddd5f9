// The drawing passes on the window's own renderer (OpenGL; under Xvfb, Mesa's software rasterizer),
// read back before the present: what the renderer leaves out for speed must not show.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "fixtures/HeadlessSession.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/PlatformError.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace sky {
namespace {
namespace fs = std::filesystem;

class WindowDraw : public ::testing::Test {
  protected:
    void SetUp() override {
        try {
            SdlWindow::Options o;
            o.vsync = false;
            o.hidden = true;  // a shown window would take the focus from other tests' windows
            window_ = std::make_unique<SdlWindow>(o);
        } catch (const PlatformError& e) {
            GTEST_SKIP() << "no display: " << e.what();
        }
        fs::create_directories(dir_.path() / "sprites");
        // Green over blue, opaque; and the blue half alone over nothing.
        Write(
            "halves",
            R"(<rect width="100" height="50" fill="#00ff00"/><rect y="50" width="100" height="50" fill="#0000ff"/>)");
        Write("lower", R"(<rect y="50" width="100" height="50" fill="#0000ff"/>)");
        engine_ = std::make_unique<Engine>(
            Engine::Options{.seed = 1, .assetsDir = dir_.path(), .dataDir = dir_.path()});
        renderer_ = std::make_unique<SdlRenderer>(window_->renderer(), dir_.path() / "sprites");
        area_ = window_->gameArea();
        engine_->screen().width = area_.w;
        engine_->screen().height = area_.h;
        GameObject& cam = engine_->CreateObject("Main Camera");
        cam.SetTag(Tag("MainCamera"));
        cam.transform().localPosition = {0, 0, -10};
        cam.AddComponent<Camera>().backgroundColor = {1, 0, 0, 1};
    }
    void TearDown() override {
        renderer_.reset();
        window_.reset();
    }
    void Write(const std::string& name, const std::string& shapes) {
        std::ofstream(dir_.path() / "sprites" / (name + ".svg"))
            << R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">)" << shapes << "</svg>";
    }
    // The red of the drawn frame at a point given as fractions of the game area, from the top left.
    int RedAt(float fx, float fy) {
        window_->BeginFrame();
        renderer_->Draw(*engine_);
        SDL_Rect at{static_cast<int>(fx * static_cast<float>(area_.w)),
                    static_cast<int>(fy * static_cast<float>(area_.h)), 1, 1};
        Uint32 pixel = 0;
        EXPECT_EQ(SDL_RenderReadPixels(window_->renderer(), &at, SDL_PIXELFORMAT_ABGR8888, &pixel, 4), 0);
        return static_cast<int>(pixel & 0xff);
    }

    testing::TempDir dir_;
    std::unique_ptr<SdlWindow> window_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<SdlRenderer> renderer_;
    SDL_Rect area_{};
};

// The camera's colour is left out under a background only where none of it could show.
TEST_F(WindowDraw, TheCameraColourShowsWhereTheBackgroundLetsItThrough) {
    GameObject& bg = engine_->CreateObject("bg");
    auto& s = bg.AddComponent<SpriteRenderer>();
    s.useMaterial = true;
    const float screenWidth = 10.0f * static_cast<float>(area_.w) / static_cast<float>(area_.h);
    struct Case {
        const char* picture;
        float width;  // of the screen's
        float alpha;
        float x, y;  // the point looked at
        int red;
    };
    for (Case c : {Case{"halves", 1, 1, 0.5f, 0.1f, 0}, Case{"halves", 1, 1, 0.5f, 0.999f, 0},
                   Case{"lower", 1, 1, 0.5f, 0.1f, 255}, Case{"lower", 1, 1, 0.5f, 0.9f, 0},
                   Case{"halves", 0.5f, 1, 0.1f, 0.5f, 255}, Case{"halves", 0.5f, 1, 0.5f, 0.1f, 0},
                   Case{"halves", 1, 0.5f, 0.5f, 0.1f, 128}}) {
        s.material.texture = c.picture;
        s.size = {c.width * screenWidth, 10};
        s.color = {1, 1, 1, c.alpha};
        EXPECT_NEAR(RedAt(c.x, c.y), c.red, 2) << c.picture << " " << c.width << " of the screen wide, alpha "
                                               << c.alpha << " at " << c.x << ", " << c.y;
    }
}

// A Filled image shows its fraction however it is cut: the pieces of a sliced bar cut on the fill's edge,
// the bar's other pieces and a plain rectangle beside it untouched.
TEST_F(WindowDraw, AFilledSlicedBarShowsItsFractionOnly) {
    Write("bar", R"(<rect width="100" height="100" fill="#00ff00"/>)");
    std::ofstream(dir_.path() / "sprites" / "sliced.svg")
        << R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20" data-slice="8">)"
        << R"(<rect width="40" height="20" fill="#0000ff"/></svg>)";
    GameObject& canvas = engine_->CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    auto image = [&](const char* sprite, Vector2 size, Vector2 at) -> Image& {
        GameObject& o = engine_->CreateObject(sprite, &canvas);
        auto& rt = o.AddComponent<RectTransform>();
        rt.sizeDelta = size;
        rt.anchoredPosition = at;
        auto& img = o.AddComponent<Image>();
        img.sprite = sprite;
        return img;
    };
    Image& bar = image("sliced", {400, 80}, {0, 0});
    bar.type = ImageType::Filled;
    bar.fillAmount = 0.3f;
    image("bar", {100, 80}, {0, 200});
    struct Case {
        float x, y;
        int red;
    };
    for (Case c : {Case{0.2f, 0.5f, 0}, Case{0.3f, 0.5f, 0}, Case{0.5f, 0.5f, 255}, Case{0.8f, 0.5f, 255},
                   Case{0.5f, 0.29f, 0}}) {
        EXPECT_EQ(RedAt(c.x, c.y), c.red) << c.x << ", " << c.y;
    }
}

}  // namespace
}  // namespace sky
