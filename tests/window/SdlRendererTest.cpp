// The SDL drawing passes on SDL's software renderer (no display needed): where world sprites, tiled
// materials and UI images land, in what order and colour; and the window's letterbox and sound recipes.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "fixtures/HeadlessSession.h"
#include "platform/Camera.h"
#include "platform/ContentError.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/sdl/SoundSynth.h"
#include "platform/sdl/SpriteCache.h"
#include "platform/sdl/TextureAtlas.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace sky {
namespace {
namespace fs = std::filesystem;

struct Rgb {
    int r, g, b;
};

class SoftwareDraw : public ::testing::Test {
  protected:
    SoftwareDraw() {
        fs::create_directories(dir_.path() / "sprites");
        // A white square, and a tile whose lower half is blue and upper half green.
        Write(
            "white",
            R"(<svg xmlns="http://www.w3.org/2000/svg" width="96" height="96"><rect width="96" height="96" fill="#ffffff"/></svg>)");
        Write(
            "halves",
            R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100"><rect width="100" height="50" fill="#00ff00"/><rect y="50" width="100" height="50" fill="#0000ff"/></svg>)");
        engine_ = std::make_unique<Engine>(
            Engine::Options{.seed = 1, .assetsDir = dir_.path(), .dataDir = dir_.path()});
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_ABGR8888);
        sdl_ = SDL_CreateSoftwareRenderer(surface_);
        renderer_ = std::make_unique<SdlRenderer>(sdl_, dir_.path() / "sprites");
        GameObject& cam = engine_->CreateObject("Main Camera");
        cam.SetTag(Tag("MainCamera"));
        cam.transform().localPosition = {0, 0, -10};
        cam.AddComponent<Camera>().backgroundColor = {0, 0, 0, 1};
    }
    ~SoftwareDraw() override {
        renderer_.reset();
        SDL_DestroyRenderer(sdl_);
        SDL_FreeSurface(surface_);
    }
    void Write(const std::string& name, const std::string& svg) {
        std::ofstream(dir_.path() / "sprites" / (name + ".svg")) << svg;
    }
    SpriteRenderer& Sprite(const std::string& name, Vector3 at, Color color, int order = 0) {
        GameObject& o = engine_->CreateObject(name);
        o.transform().localPosition = at;
        auto& s = o.AddComponent<SpriteRenderer>();
        s.sprite = "white";
        s.color = color;
        s.sortingOrder = order;
        return s;
    }
    void Draw() {
        renderer_->Draw(*engine_);
        SDL_RenderFlush(sdl_);
    }
    // The pixel at column x, row y from the top.
    Rgb At(int x, int y) const {
        const auto* p = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch + x * 4;
        return {p[0], p[1], p[2]};
    }

    testing::TempDir dir_;
    std::unique_ptr<Engine> engine_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
};

// 96 pixels per world unit on a 960-pixel-high screen; world (0, 0) is the screen's centre.
TEST_F(SoftwareDraw, SpritesStandAtTheirWorldPositionInTheirTintAndSortingOrder) {
    Sprite("red", {1, 2, 0}, {1, 0, 0, 1});
    Sprite("green on top", {1.25f, 2, 0}, {0, 1, 0, 1}, 5);
    Sprite("blue under", {0.75f, 2, 0}, {0, 0, 1, 1}, -5);
    Draw();
    // Red spans x 318…414, blue 294…390 under it, green 342…438 over it.
    int y = 480 - 2 * 96;
    Rgb blueOnly = At(300, y), redOverBlue = At(330, y), greenOverRed = At(400, y);
    EXPECT_EQ(blueOnly.b, 255);
    EXPECT_EQ(blueOnly.r, 0);
    EXPECT_EQ(redOverBlue.r, 255) << "a higher sortingOrder draws later";
    EXPECT_EQ(redOverBlue.b, 0);
    EXPECT_EQ(greenOverRed.g, 255) << "whatever the hierarchy order";
    EXPECT_EQ(greenOverRed.r, 0);
    Rgb outside = At(270 + 96, y - 60);
    EXPECT_EQ(outside.r + outside.g + outside.b, 0);
}

// A pivot on the picture's top edge: the sprite hangs below its object and grows away from it, as a
// beam's glow does from the muzzle.
TEST_F(SoftwareDraw, ASpriteStandsOnItsPivotAndScalesAwayFromIt) {
    SpriteRenderer& glow = Sprite("glow", {0, 0, 0}, {1, 1, 1, 1});
    glow.pivot = {0.5f, 1};
    glow.transform().localScale = {1, 2, 1};
    Draw();
    // 96 pixels per unit: white from the centre row 480 down to 672, nothing above.
    EXPECT_EQ(At(270, 490).r, 255);
    EXPECT_EQ(At(270, 660).r, 255);
    EXPECT_EQ(At(270, 470).r, 0) << "nothing behind the pivot";
    EXPECT_EQ(At(270, 690).r, 0);
}

TEST_F(SoftwareDraw, TiledMaterialOffsetMovesThePictureDown) {
    GameObject& bg = engine_->CreateObject("bg");
    auto& s = bg.AddComponent<SpriteRenderer>();
    s.useMaterial = true;
    s.material.texture = "halves";
    s.size = {5.625f, 10};
    struct Case {
        float offset;
        float fromBottom;  // fraction of the screen height
        bool green;
    };
    for (Case c :
         {Case{0, 0.25f, false}, Case{0, 0.75f, true}, Case{0.25f, 0.1f, false}, Case{0.25f, 0.4f, true},
          Case{0.25f, 0.8f, false}, Case{1.25f, 0.4f, true}, Case{-0.25f, 0.1f, true}}) {
        s.material.mainTextureOffset = {0, c.offset};
        Draw();
        Rgb p = At(270, static_cast<int>(960 * (1 - c.fromBottom)));
        EXPECT_EQ(p.g == 255, c.green) << "offset " << c.offset << " at " << c.fromBottom;
        EXPECT_EQ(p.b == 255, !c.green) << "offset " << c.offset << " at " << c.fromBottom;
    }
}

TEST_F(SoftwareDraw, FilledImagesShowTheirFractionFromTheirOrigin) {
    GameObject& canvas = engine_->CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    GameObject& bar = engine_->CreateObject("bar", &canvas);
    auto& rt = bar.AddComponent<RectTransform>();
    rt.sizeDelta = {400, 40};  // centred: x 70…470, y 460…500
    auto& img = bar.AddComponent<Image>();
    img.sprite = "white";
    img.type = ImageType::Filled;
    img.fillAmount = 0.5f;
    for (int origin : {0, 1}) {
        img.fillOrigin = origin;
        Draw();
        bool left = At(120, 480).r == 255, right = At(420, 480).r == 255;
        EXPECT_EQ(left, origin == 0) << "origin " << origin;
        EXPECT_EQ(right, origin == 1) << "origin " << origin;
    }
    img.fillAmount = 1.7f;  // drawn clamped to the whole picture
    Draw();
    EXPECT_EQ(At(80, 480).r, 255);
    EXPECT_EQ(At(460, 480).r, 255);
    EXPECT_EQ(At(60, 480).r, 0);
}

// A raw picture with alpha (a promotion icon's rounded corners) lets what is under it show where it is
// clear; one without alpha covers its whole rectangle.
TEST_F(SoftwareDraw, ARawPictureIsSeenThroughWhereItsAlphaIsClear) {
    GameObject& canvas = engine_->CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    GameObject& under = engine_->CreateObject("under", &canvas);
    under.AddComponent<RectTransform>().sizeDelta = {400, 100};  // x 70…470, y 430…530
    under.AddComponent<Image>().sprite = "white";
    GameObject& icon = engine_->CreateObject("icon", &canvas);
    icon.AddComponent<RectTransform>().sizeDelta = {400, 100};
    auto& raw = icon.AddComponent<RawImage>();
    auto picture = std::make_shared<RgbImage>();
    picture->width = 2;
    picture->height = 1;
    picture->channels = 4;
    picture->pixels = {255, 0, 0, 0, 255, 0, 0, 255};  // a clear left half, an opaque red right half
    raw.texture = picture;
    Draw();
    Rgb left = At(120, 480), right = At(420, 480);
    EXPECT_EQ(left.r + left.g + left.b, 3 * 255) << "the white image under the clear half";
    EXPECT_EQ(right.r, 255);
    EXPECT_EQ(right.g + right.b, 0);

    auto opaque = std::make_shared<RgbImage>();
    opaque->width = 2;
    opaque->height = 1;
    opaque->pixels = {0, 0, 255, 0, 0, 255};
    raw.texture = opaque;
    Draw();
    EXPECT_EQ(At(120, 480).b, 255);
    EXPECT_EQ(At(120, 480).r, 0);
}

// The nine pieces of a sliced picture meet on whole pixels wherever the rectangle falls: the software
// renderer cuts fractional rectangles down and left a line of the background between them.
TEST_F(SoftwareDraw, SlicedImagesLeaveNoSeamsBetweenTheirPieces) {
    Write(
        "panel",
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="96" height="96" data-slice="28"><rect width="96" height="96" fill="#ffffff"/></svg>)");
    GameObject& canvas = engine_->CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    GameObject& panel = engine_->CreateObject("panel", &canvas);
    auto& rt = panel.AddComponent<RectTransform>();
    panel.AddComponent<Image>().sprite = "panel";
    for (float fraction : {0.3f, 0.5f, 0.7f, 0.9f}) {
        rt.anchoredPosition = {fraction, fraction};
        rt.sizeDelta = {301 + fraction, 181 + fraction};  // about x 120…420, y 390…570
        Draw();
        int gaps = 0;
        for (int x = 125; x < 415; ++x) gaps += At(x, 480).r == 255 ? 0 : 1;
        for (int y = 395; y < 565; ++y) gaps += At(270, y).r == 255 ? 0 : 1;
        EXPECT_EQ(gaps, 0) << "at a fraction of " << fraction;
    }
}

// Screens shown later are prepared while others show: their texts are rendered a budget's worth per
// frame, kept however long they wait, and their first draw renders nothing.
TEST_F(SoftwareDraw, HiddenScreensTextsAreRenderedAheadAndKeptUntilShown) {
    GameObject& canvas = engine_->CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    auto label = [&](const char* name, GameObject& parent, const char* words) -> Text& {
        GameObject& o = engine_->CreateObject(name, &parent);
        o.AddComponent<RectTransform>().sizeDelta = {400, 60};
        Text& t = o.AddComponent<Text>();
        t.text = words;
        t.color = {1, 1, 1, 1};
        return t;
    };
    Text& shown = label("shown", canvas, "SCORE");
    GameObject& panel = engine_->CreateObject("panel", &canvas);
    panel.SetActive(false);
    label("later", panel, "GAME OVER").outline = {0, 0, 0, 1};
    label("also later", panel, "PLAY AGAIN");
    TextCache& texts = renderer_->texts();
    renderer_->PrepareUi(canvas);
    EXPECT_EQ(texts.renderCount(), 0) << "queuing renders nothing";
    EXPECT_EQ(renderer_->preparedShare(), 0.0f);
    renderer_->SetTextBudget(0);  // one text a frame
    Draw();
    EXPECT_EQ(texts.renderCount(), 1) << "the shown text was the first in line";
    EXPECT_NEAR(renderer_->preparedShare(), 1.0f / 3, 1e-6);
    for (int frame = 0; frame < 200; ++frame) Draw();  // well past the time unused texts are kept
    EXPECT_EQ(renderer_->preparedShare(), 1.0f);
    EXPECT_EQ(texts.renderCount(), 3);
    panel.SetActive(true);
    Draw();
    EXPECT_EQ(texts.renderCount(), 3) << "the screen's first draw found its texts";
    shown.text = "SCORE 10";
    Draw();
    EXPECT_EQ(texts.renderCount(), 4) << "a text never prepared renders when first drawn";
}

// A banner zooming in: its letters keep their size, so it keeps its one picture (and its one line)
// whatever its scale, drawn centred in the scaled rectangle.
TEST_F(SoftwareDraw, AScaledTextKeepsItsPicture) {
    GameObject& canvas = engine_->CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    GameObject& banner = engine_->CreateObject("banner", &canvas);
    banner.AddComponent<RectTransform>().sizeDelta = {400, 80};
    GameObject& label = engine_->CreateObject("label", &banner);
    auto& rt = label.AddComponent<RectTransform>();
    rt.anchorMin = {0, 0};
    rt.anchorMax = {1, 1};
    rt.sizeDelta = {0, 0};
    Text& text = label.AddComponent<Text>();
    text.text = "Level 12";
    text.fontSize = 54;
    text.bold = true;
    text.color = {1, 1, 1, 1};
    for (float scale : {0.3f, 0.6f, 1.08f, 1.0f, 1.15f}) {
        banner.transform().localScale = {scale, scale, 1};
        Draw();
        int lit = 0;
        for (int x = 0; x < 540; ++x) lit += At(x, 480).r > 128 ? 1 : 0;
        EXPECT_GT(lit, 0) << "one line across the centre row at scale " << scale;
    }
    EXPECT_EQ(renderer_->texts().renderCount(), 1);
}

// A text's outline and glyphs come from one texture (one draw call): the glyphs lie on the outline,
// each in its own colour, and the two pictures do not overlap in the texture.
TEST_F(SoftwareDraw, AnOutlinedTextDrawsItsGlyphsOverItsOutlineFromOneTexture) {
    GameObject& canvas = engine_->CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    GameObject& o = engine_->CreateObject("label", &canvas);
    o.AddComponent<RectTransform>().sizeDelta = {500, 200};
    Text& text = o.AddComponent<Text>();
    text.text = "HIT";
    text.fontSize = 120;
    text.bold = true;
    text.color = {1, 1, 1, 1};
    text.outline = {1, 0, 0, 1};
    Draw();
    int white = 0, red = 0;
    for (int y = 380; y < 580; ++y) {
        for (int x = 20; x < 520; ++x) {
            Rgb p = At(x, y);
            white += p.r > 200 && p.g > 200 && p.b > 200 ? 1 : 0;
            red += p.r > 200 && p.g < 60 && p.b < 60 ? 1 : 0;
        }
    }
    EXPECT_GT(white, 2000) << "the glyphs";
    EXPECT_GT(red, 1000) << "the outline around them";
    const TextTexture* t = renderer_->texts().Get(
        "HIT", {.pixelSize = 120, .bold = true, .wrapPx = 500, .align = TextAlign::Center, .outlinePx = 8});
    ASSERT_NE(t, nullptr);
    EXPECT_GT(t->outline.h, t->fill.h);
    EXPECT_FALSE(SDL_HasIntersection(&t->outline, &t->fill));
    const TextTexture* plain = renderer_->texts().Get("HIT", {.pixelSize = 120});
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->outline.w, 0);
    EXPECT_EQ(plain->fill.w, plain->width);
}

TEST(SpriteAtlas, PacksWithoutOverlapUntilFullThenStartsOver) {
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ABGR8888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(target);
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, 200, 150, 32, SDL_PIXELFORMAT_ABGR8888);
    SDL_Surface* huge = SDL_CreateRGBSurfaceWithFormat(
        0, TextureAtlas::kMaxPicture + 2 * TextureAtlas::kPad + 1, 8, 32, SDL_PIXELFORMAT_ABGR8888);
    {
        TextureAtlas atlas(sdl);
        std::vector<std::pair<SDL_Texture*, SDL_Rect>> placed;
        SDL_Texture* page = nullptr;
        SDL_Rect where{};
        EXPECT_FALSE(atlas.Place(huge, page, where)) << "big pictures get their own texture";
        EXPECT_FALSE(atlas.full());
        while (atlas.Place(picture, page, where)) placed.emplace_back(page, where);
        EXPECT_TRUE(atlas.full());
        EXPECT_GT(placed.size(), 400u);  // 4 pages of 10 x 13 pictures, less their frames
        for (size_t i = 0; i < placed.size(); ++i) {
            const SDL_Rect& a = placed[i].second;
            EXPECT_TRUE(a.x >= 0 && a.y >= 0 && a.x + a.w <= TextureAtlas::kPageSize &&
                        a.y + a.h <= TextureAtlas::kPageSize);
            for (size_t j = i + 1; j < placed.size() && j < i + 40; ++j) {
                bool samePage = placed[j].first == placed[i].first;
                EXPECT_FALSE(samePage && SDL_HasIntersection(&a, &placed[j].second)) << i << " " << j;
            }
        }
        atlas.Clear();
        EXPECT_FALSE(atlas.full());
        EXPECT_TRUE(atlas.Place(picture, page, where));
    }
    SDL_FreeSurface(huge);
    SDL_FreeSurface(picture);
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(target);
}

TEST(SdlWindowLetterbox, TheGameAreaFillsTheWindowBetweenTheWidestAndTallestShape) {
    struct Case {
        int tallestH;  // of 9 wide; 16: the area keeps exactly 9:16
        int w, h;
        SDL_Rect area;
    };
    for (Case c : {// 9:16 only: bars at the sides of wider windows, above and below taller ones.
                   Case{16, 540, 960, {0, 0, 540, 960}}, Case{16, 1080, 960, {270, 0, 540, 960}},
                   Case{16, 540, 1200, {0, 120, 540, 960}}, Case{16, 1000, 1000, {218, 0, 563, 1000}},
                   Case{16, 1080, 1920, {0, 0, 1080, 1920}},
                   // Up to 9:22: 19.5:9 and 20:9 phones fill the screen; taller than 9:22 gets bars again.
                   Case{22, 1080, 960, {270, 0, 540, 960}}, Case{22, 1080, 2340, {0, 0, 1080, 2340}},
                   Case{22, 720, 1600, {0, 0, 720, 1600}}, Case{22, 900, 2400, {0, 100, 900, 2200}}}) {
        SdlWindow::Options o;
        o.tallestH = c.tallestH;
        SDL_Rect r = SdlWindow::FitArea(c.w, c.h, o);
        EXPECT_EQ((std::vector<int>{r.x, r.y, r.w, r.h}),
                  (std::vector<int>{c.area.x, c.area.y, c.area.w, c.area.h}))
            << c.w << "x" << c.h << " up to 9:" << c.tallestH;
    }
}

TEST(SpriteSizes, BucketsCoverTheAskedScaleWithLittleWaste) {
    for (float k : {0.1f, 0.5f, 0.9f, 1.0f, 1.1f, 2.0f, 3.3f}) {
        float b = SpriteCache::Bucket(k);
        EXPECT_GE(b, k * 0.999f) << k;
        EXPECT_LT(b, k * 1.19f) << k;
        EXPECT_EQ(SpriteCache::Bucket(b), b) << "a bucket is its own bucket";
    }
}

TEST(SpriteSizes, SizeAndSlicesComeFromTheRootElement) {
    testing::TempDir dir;
    std::ofstream(dir.path() / "panel.svg")
        << R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 96 64" data-slice="24 10 24 12"></svg>)";
    std::ofstream(dir.path() / "icon.svg")
        << R"(<svg stroke-width="3" width = '48px' height="32" xmlns="http://www.w3.org/2000/svg"></svg>)";
    SpriteCache cache(dir.path());
    const SpriteInfo* panel = cache.Info("panel");
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->width, 96);
    EXPECT_EQ(panel->height, 64);
    EXPECT_TRUE(panel->sliced);
    EXPECT_EQ(panel->slice[1], 10);
    EXPECT_EQ(panel->slice[3], 12);
    const SpriteInfo* icon = cache.Info("icon");
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->width, 48);
    EXPECT_FALSE(icon->sliced);
    EXPECT_EQ(cache.Info("absent"), nullptr);
}

TEST(SoundRecipes, NotesEffectsAndASeamlessLoop) {
    EXPECT_FLOAT_EQ(SoundSynth::NoteFrequency("A4"), 440.0f);
    EXPECT_NEAR(SoundSynth::NoteFrequency("C4"), 261.63f, 0.01f);
    EXPECT_NEAR(SoundSynth::NoteFrequency("F#3"), 185.0f, 0.01f);
    EXPECT_EQ(SoundSynth::NoteFrequency("H2"), 0.0f);
    auto recipes = nlohmann::json::parse(R"({
      "clips": { "blip": { "layers": [ { "wave": "square", "from": 880, "duration": 0.1 } ] } },
      "music": { "loop": { "tempo": 120, "stepsPerBeat": 4, "tracks": [ { "wave": "sine", "length": 4, "decay": 1,
                 "notes": ". . . . . . . C4" } ] } } })");
    SoundSynth synth(recipes, "sounds/test.json");
    std::vector<std::int16_t> blip = synth.Effect("blip", 10000, 2);
    EXPECT_NEAR(static_cast<double>(blip.size()), 2 * 1050, 2);  // 0.1 s and the 5 ms release, two channels
    EXPECT_TRUE(synth.Effect("absent", 10000, 2).empty());
    // Eight steps of 1/8 s at 120 bpm make a 1 s loop; its only note, on the last step, rings on over
    // the loop's start instead of being cut.
    std::vector<std::int16_t> loop = synth.Music("loop", 8000, 1);
    ASSERT_EQ(loop.size(), 8000u);
    EXPECT_NE(loop[100], 0);
    EXPECT_EQ(loop[4000], 0);
}

TEST(SoundRecipes, BadRecipesNameTheFileAndField) {
    auto bad = nlohmann::json::parse(R"({ "clips": { "x": { "layers": [ { "wave": "organ" } ] } } })");
    try {
        SoundSynth synth(bad, "sounds/synth.json");
        FAIL() << "accepted an unknown wave";
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("sounds/synth.json: clips/x/layers/0: field 'wave'"),
                  std::string::npos)
            << e.what();
    }
}

}  // namespace
}  // namespace sky
