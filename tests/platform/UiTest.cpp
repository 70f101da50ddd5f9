/*
 * Builds a fixture menu scene in a real engine, feeds it pointer events and checks layout, hit
 * testing, selection, buttons, sliders and content errors. A test loads the menu at a chosen
 * screen size, queues presses, moves and releases that each run one frame, then reads the result
 * from the components or from the call log of the menu component. That component must be
 * registered before a scene naming it is loaded, so each new engine registers it at once. Tests
 * looping over several cases rebuild the engine each time to start with an empty log. The last
 * test feeds broken scenes to the loader and matches the error text.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "ContentFixture.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UIEventSystem.h"

namespace sky {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Pair;

// The operations the fixture menu's controls are bound to; records every call.
class TestMenu : public Component {
  public:
    TestMenu() {
        // The lambdas copy the pointer op, not the text, which works because string literals live
        // as long as the program. Plain operations are logged with 0 so that they share one list
        // with the float operation, keeping the order of calls visible.
        for (const char* op : {"OnPlay", "OnLocked", "OnHidden", "OnBack", "OnFront"}) {
            Expose(op, [this, op] { calls.emplace_back(op, 0.0f); });
        }
        ExposeFloat("OnVolume", [this](float v) { calls.emplace_back("OnVolume", v); });
    }
    std::vector<std::pair<std::string, float>> calls;
};

class UiTest : public ::testing::Test {
  protected:
    void SetUp() override { Fresh(); }
    void Fresh() {
        // Destroys the old engine before a new one is made over the same data directory, so two
        // engines never use it at once. References to objects of the old scene are dead after
        // this.
        engine_.reset();
        engine_ = testing::MakeFixtureEngine(data_);
        engine_->registry().Register<TestMenu>("TestMenu");
    }

    void LoadMenu(int width = 540, int height = 960, Screen::Insets insets = {}) {
        // The screen is set before the scene is built, so the canvas never sees another size. The
        // default of 540 by 960 is where one canvas unit equals one pixel.
        engine_->screen().width = width;
        engine_->screen().height = height;
        engine_->screen().safeInsets = insets;
        testing::BuildScene(*engine_, "scenes/ui_menu.json");
    }

    // The path must name an existing object, since the result is dereferenced unchecked. Inactive
    // objects are found as well, which the tests use to reach hidden controls and show them.
    GameObject& Obj(std::string_view path) { return *engine_->scene().Find(path); }
    Rect ScreenRectOf(std::string_view path) { return Obj(path).GetComponent<RectTransform>()->ScreenRect(); }
    TestMenu& menu() { return *Obj("Menu").GetComponent<TestMenu>(); }
    GameObject* selection() { return engine_->input().currentSelectedGameObject; }

    void Frame() { engine_->Frame(1.0f / 60.0f); }
    void Press(Vector2 p) {
        // Input is only queued here; running a frame right after delivers it, so callers can check
        // the effects as soon as the helper returns.
        engine_->input().Queue(Input::EventKind::Down, p);
        Frame();
    }
    void MoveTo(Vector2 p) {
        engine_->input().Queue(Input::EventKind::Move, p);
        Frame();
    }
    void Release() {
        // The release carries no position, so a test that wants to let go somewhere else has to
        // call MoveTo first.
        engine_->input().Queue(Input::EventKind::Up);
        Frame();
    }
    void Tap(Vector2 p) {
        Press(p);
        Release();
    }
    Vector2 CenterOf(std::string_view path) { return ScreenRectOf(path).center(); }

    // Declared before the engine so that it is destroyed after it and the data directory outlasts
    // the engine using it.
    testing::TempDir data_;
    std::unique_ptr<Engine> engine_;
};

void ExpectRect(const Rect& actual, const Rect& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3) << what;
    EXPECT_NEAR(actual.width, expected.width, 1e-3) << what;
    EXPECT_NEAR(actual.height, expected.height, 1e-3) << what;
}

// --- layout ---------------------------------------------------------------------------------------

TEST_F(UiTest, AnchoredRectsLayOutInCanvasUnits) {
    LoadMenu();
    // Rects are x, y, width and height with y growing upwards. The panel spans 20 to 520 across
    // and 20 to 940 up, so its centre is (270, 480); the play button, centred 100 units higher,
    // starts at 270 - 100 = 170 and 580 - 40 = 540.
    const std::vector<std::pair<std::string, Rect>> cases = {
        {"Canvas/Panel", {20, 20, 500, 920}},            // stretched, inset by sizeDelta
        {"Canvas/Panel/Play", {170, 540, 200, 80}},      // centred, moved up
        {"Canvas/Panel/Play/Icon", {170, 540, 60, 80}},  // stretched vertically, left pivot
        {"Canvas/Panel/Corner", {410, 880, 100, 50}},    // top-right anchor and pivot
        {"Canvas/Panel/Volume", {70, 80, 400, 40}},      // bottom anchor, bottom pivot
    };
    for (const auto& [path, expected] : cases) {
        ExpectRect(Obj(path).GetComponent<RectTransform>()->CanvasRect(), expected, path);
    }
}

TEST_F(UiTest, CanvasFitsTheReferenceSizeUniformlyAndCentred) {
    struct Case {
        int width, height;
        Screen::Insets insets;
        float scale;
        Rect canvas, play, corner;
    };
    // The scale is the smaller of width / 540 and height / 960. For 1920 by 1080 that is 1080 /
    // 960 = 1.125, so the canvas is 607.5 wide and starts at (1920 - 607.5) / 2 = 656.25. For 1080
    // by 2400 the width decides with 2, and the canvas takes the whole height, 1200 units; the
    // centre moves up to 600 and the play button's lower edge to (600 + 100 - 40) * 2 = 1320.
    const std::vector<Case> cases = {
        {540, 960, {}, 1.0f, {0, 0, 540, 960}, {170, 540, 200, 80}, {410, 880, 100, 50}},
        {1080, 1920, {}, 2.0f, {0, 0, 1080, 1920}, {340, 1080, 400, 160}, {820, 1760, 200, 100}},
        {1920,
         1080,
         {},
         1.125f,
         {656.25f, 0, 607.5f, 1080},
         {656.25f + 191.25f, 607.5f, 225, 90},
         {656.25f + 461.25f, 990, 112.5f, 56.25f}},  // bars at the sides
        // A tall phone: the canvas grows taller, the top-right corner stays at the top edge.
        {1080, 2400, {}, 2.0f, {0, 0, 1080, 2400}, {340, 1320, 400, 160}, {820, 2240, 200, 100}},
        // ... and keeps inside the safe-area insets (a notch above, a home bar below).
        {1080,
         2400,
         {100, 50, 0, 0},
         2.0f,
         {0, 50, 1080, 2250},
         {340, 1295, 400, 160},
         {820, 2140, 200, 100}},
    };
    for (const Case& c : cases) {
        // A new engine per case gives the menu an empty call log, so the single expected entry
        // below can only come from this case's tap.
        Fresh();
        LoadMenu(c.width, c.height, c.insets);
        std::string what = std::to_string(c.width) + "x" + std::to_string(c.height);
        const Canvas& canvas = *Obj("Canvas").GetComponent<Canvas>();
        EXPECT_FLOAT_EQ(canvas.scale(), c.scale) << what;
        ExpectRect(canvas.screenRect(), c.canvas, what);
        ExpectRect(ScreenRectOf("Canvas/Panel/Play"), c.play, what);
        ExpectRect(ScreenRectOf("Canvas/Panel/Corner"), c.corner, what);
        // Presses land on the scaled button too.
        Tap(c.play.center());
        EXPECT_THAT(menu().calls, ElementsAre(Pair("OnPlay", 0.0f))) << what;
    }
}

TEST_F(UiTest, ScaleAndPositionOfTheTransformMoveTheElementAndItsChildren) {
    LoadMenu();
    Transform& play = Obj("Canvas/Panel/Play").transform();
    play.localScale = {0.5f, 0.5f, 1};
    play.localPosition = {10, 0, 0};
    // Scaled about its pivot (the centre, moved 10 units right); the icon keeps its place inside it.
    ExpectRect(ScreenRectOf("Canvas/Panel/Play"), {230, 560, 100, 40}, "Play");
    // The child inherits both the shift and the scale: its width of 60 becomes 30 and it still
    // starts at the button's left edge.
    ExpectRect(ScreenRectOf("Canvas/Panel/Play/Icon"), {230, 560, 30, 40}, "Icon");
}

TEST_F(UiTest, RawImageTakesTheTexturesNativeSize) {
    LoadMenu();
    GameObject& o = engine_->CreateObject("Promo", &Obj("Canvas"));
    auto& rt = o.AddComponent<RectTransform>();
    rt.anchorMin = {0, 0};
    // Stretched anchors make both outcomes visible: they must survive the call without a texture,
    // and the later call must give up stretching for a fixed size.
    rt.anchorMax = {1, 1};
    auto& raw = o.AddComponent<RawImage>();
    raw.SetNativeSize();  // no texture yet: keeps the editor size
    EXPECT_EQ(rt.anchorMax, (Vector2{1, 1}));
    auto texture = std::make_shared<RgbImage>();
    texture->width = 300;
    texture->height = 150;
    texture->pixels.assign(300 * 150 * 3, 0);
    raw.texture = texture;
    raw.SetNativeSize();
    // The pivot is the middle, so a 300 by 150 image placed on the canvas corner reaches 150 units
    // left of it and 75 below.
    ExpectRect(rt.CanvasRect(), {-150, -75, 300, 150}, "native size, centred on the bottom-left anchor");
}

// --- buttons and selection ------------------------------------------------------------------------

TEST_F(UiTest, PressAndReleaseOnAButtonCallsItsOperationAndSelectsIt) {
    LoadMenu();
    GameObject& play = Obj("Canvas/Panel/Play");
    Button& button = *play.GetComponent<Button>();
    Press(CenterOf("Canvas/Panel/Play"));
    EXPECT_EQ(selection(), &play);
    EXPECT_TRUE(button.held);
    EXPECT_EQ(button.currentSprite(), "ui_button_pressed");
    EXPECT_TRUE(menu().calls.empty()) << "the press happens on release, as on a phone";
    Release();
    EXPECT_THAT(menu().calls, ElementsAre(Pair("OnPlay", 0.0f)));
    EXPECT_FALSE(button.held);
    EXPECT_EQ(selection(), &play) << "the selection stays until a press elsewhere";

    // A press on the panel (no control) clears the selection; the icon child leads to its button.
    Tap(ScreenRectOf("Canvas/Panel").center());
    EXPECT_EQ(selection(), nullptr);
    Tap(CenterOf("Canvas/Panel/Play/Icon"));
    // The count still includes the first press from above, so two means the icon tap added one
    // call and the panel tap none.
    EXPECT_EQ(menu().calls.size(), 2u);
}

TEST_F(UiTest, ReleasingAwayFromTheButtonDoesNotPressIt) {
    LoadMenu();
    Press(CenterOf("Canvas/Panel/Play"));
    MoveTo(CenterOf("Canvas/Panel/Locked"));
    Release();
    EXPECT_TRUE(menu().calls.empty());
}

TEST_F(UiTest, ButtonsThatAreNotInteractableOrNotShownDoNothing) {
    LoadMenu();
    Button& locked = *Obj("Canvas/Panel/Locked").GetComponent<Button>();
    Button& hidden = *Obj("Canvas/Panel/Hidden").GetComponent<Button>();
    Tap(CenterOf("Canvas/Panel/Locked"));
    Tap(ScreenRectOf("Canvas/Panel/Hidden").center());  // lands on the panel behind it
    EXPECT_EQ(selection(), nullptr);
    // Pressing from code follows the same rules as pressing by pointer, and the return value tells
    // the caller whether the operation ran.
    EXPECT_FALSE(locked.Press());
    EXPECT_FALSE(hidden.Press());
    EXPECT_TRUE(menu().calls.empty());

    // Graphic colour (0.5 grey) times the disabled colour; the revive-style re-enable restores it.
    Color t = locked.tint();
    // Tint multiplies channel by channel: 0.5 * 0.78 = 0.39 for red, while alpha drops to the 0.5
    // of the disabled colour.
    EXPECT_FLOAT_EQ(t.r, 0.5f * 0.78f);
    EXPECT_FLOAT_EQ(t.a, 0.5f);
    locked.interactable = true;
    // No frame runs between the change and this check, so the tint has to follow the current flag
    // and cannot be a value stored by an earlier update.
    EXPECT_EQ(locked.tint(), (Color{0.5f, 0.5f, 0.5f, 1}));
    Tap(CenterOf("Canvas/Panel/Locked"));
    EXPECT_THAT(menu().calls, ElementsAre(Pair("OnLocked", 0.0f)));
}

TEST_F(UiTest, OnlyAShownInteractableControlIsPressableByItsOperation) {
    LoadMenu();
    EXPECT_EQ(Button::Pressable(*engine_, "OnPlay"), Obj("Canvas/Panel/Play").GetComponent<Button>());
    // These cover a locked button, a hidden one, an operation bound to a slider rather than a
    // button, and a name bound to nothing.
    for (const char* op : {"OnLocked", "OnHidden", "OnVolume", "NoSuchOperation"})
        EXPECT_EQ(Button::Pressable(*engine_, op), nullptr) << op;
    // The button's own active flag stays set here; hiding an ancestor is enough to make it
    // unpressable.
    Obj("Canvas/Panel").SetActive(false);
    EXPECT_EQ(Button::Pressable(*engine_, "OnPlay"), nullptr) << "its panel hidden";
    Obj("Canvas/Panel").SetActive(true);
    Obj("Canvas/Panel/Hidden").SetActive(true);
    Obj("Canvas/Panel/Locked").GetComponent<Button>()->interactable = true;
    EXPECT_EQ(Button::Pressable(*engine_, "OnHidden"), Obj("Canvas/Panel/Hidden").GetComponent<Button>());
    EXPECT_EQ(Button::Pressable(*engine_, "OnLocked"), Obj("Canvas/Panel/Locked").GetComponent<Button>());
}

TEST_F(UiTest, TheTopmostElementTakesThePress) {
    LoadMenu();
    // Front is a later sibling overlapping Back.
    Rect back = ScreenRectOf("Canvas/Panel/Back"), front = ScreenRectOf("Canvas/Panel/Front");
    // The x value lies midway between the left edge of Front and the right edge of Back, which
    // falls inside both as long as Front starts before Back ends.
    Vector2 overlap{(front.x + back.x + back.width) / 2, back.center().y};
    EXPECT_EQ(engine_->ui().HitTest(overlap), &Obj("Canvas/Panel/Front"));
    EXPECT_EQ(engine_->ui().HitTest(CenterOf("Canvas/Panel/Corner")), &Obj("Canvas/Panel"))
        << "an image without raycastTarget lets presses through";
    // The overlay canvas comes first in the scene but sorts higher: once shown it covers everything.
    Obj("Overlay/Cover").SetActive(true);
    EXPECT_EQ(engine_->ui().HitTest(overlap), &Obj("Overlay/Cover"));
    // The play button is still active and interactable, but the cover takes the press first. As
    // the cover is no control, nothing is selected either.
    Tap(CenterOf("Canvas/Panel/Play"));
    EXPECT_TRUE(menu().calls.empty());
    EXPECT_EQ(selection(), nullptr);
}

TEST_F(UiTest, SelectionIsClearedWhenItsObjectIsHiddenOrDestroyed) {
    LoadMenu();
    GameObject& play = Obj("Canvas/Panel/Play");
    Tap(CenterOf("Canvas/Panel/Play"));
    ASSERT_EQ(selection(), &play);
    play.SetActive(false);
    // The selection is brought up to date while a frame runs, not by SetActive itself.
    Frame();
    EXPECT_EQ(selection(), nullptr);

    play.SetActive(true);
    menu().calls.clear();
    // The button is pressed but not released, so it is destroyed while held; the release that
    // follows must neither call its operation nor reach the dead object.
    Press(CenterOf("Canvas/Panel/Play"));
    ASSERT_EQ(selection(), &play);
    // The reference play must not be used once the next frame has run.
    engine_->Destroy(play);
    Frame();  // destroyed at the end of this frame
    Release();
    EXPECT_EQ(selection(), nullptr);
    EXPECT_TRUE(menu().calls.empty()) << "a destroyed button is never pressed";
}

// --- slider ---------------------------------------------------------------------------------------

TEST_F(UiTest, SliderFollowsTheDraggedPointerAndNotifiesChanges) {
    LoadMenu();
    Slider& volume = *Obj("Canvas/Panel/Volume").GetComponent<Slider>();
    Image& fill = *Obj("Canvas/Panel/Volume/Fill").GetComponent<Image>();
    EXPECT_FLOAT_EQ(volume.value(), 0.5f);
    EXPECT_FLOAT_EQ(fill.fillAmount, 0.5f);
    Rect r = ScreenRectOf("Canvas/Panel/Volume");
    // The value follows the pointer's share of the slider's width. The rect starts at 70 and is
    // 400 wide, so x = 170 gives 0.25, and it is set by the press itself without any drag.
    Press({r.x + r.width * 0.25f, r.center().y});
    EXPECT_EQ(selection(), &Obj("Canvas/Panel/Volume"));
    MoveTo({r.x + r.width + 50, r.center().y});  // past the end: clamped
    MoveTo({r.x + r.width + 80, r.center().y});  // no change: no call
    Release();
    MoveTo({r.x, r.center().y});  // released: no longer dragged
    // Five events lead to two calls: a change is reported when the clamped value differs from the
    // current one, so moving further past the end is silent, as is moving after the release.
    EXPECT_THAT(menu().calls, ElementsAre(Pair("OnVolume", 0.25f), Pair("OnVolume", 1.0f)));
    EXPECT_FLOAT_EQ(fill.fillAmount, 1.0f);

    menu().calls.clear();
    volume.SetValue(2.0f);  // clamps to 1: unchanged
    volume.SetValue(-1.0f);
    // Only the notification is skipped; the fill image is still updated, as the check below shows.
    volume.SetValueWithoutNotify(0.3f);
    EXPECT_THAT(menu().calls, ElementsAre(Pair("OnVolume", 0.0f)));
    EXPECT_FLOAT_EQ(volume.value(), 0.3f);
    EXPECT_FLOAT_EQ(fill.fillAmount, 0.3f);

    volume.interactable = false;
    // Without the interactable flag this press would set about 0.9, well away from the present
    // 0.3.
    Press({r.x + r.width * 0.9f, r.center().y});
    Release();
    EXPECT_FLOAT_EQ(volume.value(), 0.3f);
}

// --- content checks -------------------------------------------------------------------------------

// A canvas with one control "Ctl" (a RectTransform and the given component) and the menu.
std::string Control(const std::string& component) {
    // The given component comes after the RectTransform, so it has index 1 in the list; the
    // expected messages below name it as components[1].
    return R"([{"name": "Canvas", "components": [{"type": "Canvas"}],
                "children": [{"name": "Ctl", "components": [{"type": "RectTransform"}, )" +
           component + R"(]}]},
               {"name": "Menu", "components": [{"type": "TestMenu"}]}])";
}

TEST_F(UiTest, BadContentStopsLoadingNamingFilePathAndField) {
    // Each case pairs a scene with fragments the error must contain. The first spells out the full
    // form of file, object path, component index, type and field; later ones check just the parts
    // that matter to them, such as the missing asset's path or the list of accepted values.
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {Control(R"({"type": "Button", "target": "Menu", "operation": "OnPaly"})"),
         {"assets/scenes/inline.json: Canvas/Ctl components[1] (Button): field 'operation'", "'OnPaly'"}},
        {Control(R"({"type": "Button", "target": "Menus", "operation": "OnPlay"})"),
         {"Canvas/Ctl components[1] (Button): field 'target'", "no object at 'Menus'"}},
        {Control(R"({"type": "Button", "operation": "OnPlay"})"),
         {"(Button): field 'target'", "is required"}},
        {Control(R"({"type": "Button", "targetGraphic": "Menu"})"),
         {"(Button): field 'targetGraphic'", "lacks"}},
        {Control(R"({"type": "Slider", "target": "Menu", "operation": "OnVolum"})"),
         {"(Slider): field 'operation'"}},
        {Control(R"({"type": "Slider", "minValue": 1, "maxValue": 0})"), {"(Slider): field 'maxValue'"}},
        {Control(R"({"type": "Image", "sprite": "no_such_sprite"})"),
         {"(Image): field 'sprite'", "assets/sprites/no_such_sprite.svg"}},
        {Control(R"({"type": "Image", "imageType": "Fill"})"),
         {"(Image): field 'imageType'", "Simple, Filled"}},
        {Control(R"({"type": "Image", "colour": "#ffffff"})"), {"(Image): field 'colour'", "is not a field"}},
        {Control(R"({"type": "Text", "alignment": "Middle"})"), {"(Text): field 'alignment'"}},
        {Control(R"({"type": "Canvas", "referenceWidth": 0})"), {"(Canvas): field 'referenceWidth'"}},
        {R"([{"name": "C", "components": [{"type": "RectTransform", "anchorMax": [1.5, 1]}]}])",
         {"C components[0] (RectTransform): field 'anchorMax'"}},
    };
    for (const auto& [objects, expected] : cases) {
        // A failed load may leave a partly built scene behind, so each case gets its own engine
        // and cannot be affected by the one before.
        Fresh();
        std::string error = testing::LoadError(*engine_, objects);
        // An empty string stands for a successful load, so a scene accepted by mistake fails here
        // and its text is printed.
        EXPECT_FALSE(error.empty()) << "loaded: " << objects;
        for (const auto& part : expected) EXPECT_THAT(error, HasSubstr(part));
    }
}

}  // namespace
}  // namespace sky
