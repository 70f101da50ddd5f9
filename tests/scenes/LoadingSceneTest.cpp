/*
 * Steps a first scene frame by frame until the main scene replaces it, with either a loader that
 * fills a bar or a plain timed starter on the starter object. Build writes the content files,
 * creates the engine and activates scene 0, so it must run before a test steps frames or reads the
 * bar. The bar goes away with its scene, so a component beside it writes the last fill into the
 * fixture on destruction.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "fixtures/EngineFixture.h"
#include "flow/ManagerLoading.h"
#include "flow/StartGame.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "platform/ui/Image.h"

namespace sky {
namespace {

// Notes the bar's fill when the loading scene goes away with it.
class FinalFill : public Component {
  public:
    float* out = nullptr;
    // Needs an Image on the same object, and `out` must point to a float that is still alive when
    // the scene is torn down.
    void OnDestroy() override { *out = GetComponent<Image>()->fillAmount; }
};

// A first scene with one starter and a main scene that reads `files` content files in the background.
class LoadingSceneTest : public testing::EngineFixture {
  protected:
    void Build(int files, bool plainStarter) {
        std::filesystem::create_directories(data_.path() / "content");
        std::vector<std::string> names;
        for (int i = 0; i < files; ++i) {
            names.push_back("f" + std::to_string(i) + ".json");
            std::ofstream(data_.path() / "content" / names.back()) << "{}";
        }
        engine_ = std::make_unique<Engine>(
            Engine::Options{.seed = 1, .assetsDir = data_.path() / "content", .dataDir = data_.path()});
        engine().scenes().AddToBuild({"Loading", nullptr, [this, plainStarter](Engine& e) {
                                          GameObject& o = e.CreateObject("starter");
                                          if (plainStarter) {
                                              o.AddComponent<StartGame>();
                                          } else {
                                              bar = &e.CreateObject("bar").AddComponent<Image>();
                                              bar->fillAmount = 0;
                                              bar->gameObject().AddComponent<FinalFill>().out = &finalFill;
                                              o.AddComponent<ManagerLoading>().loadingImg = bar;
                                          }
                                      }});
        engine().scenes().AddToBuild(
            {"MainScene", [names](Engine&) { return names; }, [](Engine& e) { e.CreateObject("main"); }});
        engine().scenes().Activate(0);
    }
    Image* bar = nullptr;
    float finalFill = -1;
};

TEST_F(LoadingSceneTest, BarFollowsProgressJumpsToFullAtNineTenthsThenTheMainSceneReplacesIt) {
    Build(60, false);
    std::vector<float> fills;
    // The bar belongs to the loading scene, so the scene name is checked again after the step,
    // before the pointer is used. The limit of 200 samples ends the loop if the load never
    // finishes.
    while (engine().scene().name() == "Loading" && fills.size() < 200) {
        Frames(1);
        if (engine().scene().name() == "Loading") fills.push_back(bar->fillAmount);
    }
    ASSERT_EQ(engine().scene().name(), "MainScene");
    ASSERT_GE(fills.size(), 3u);
    EXPECT_EQ(finalFill, 1.0f) << "the bar is full on the frame activation is allowed";
    for (size_t i = 0; i < fills.size(); ++i) {
        EXPECT_LE(fills[i], 0.9f) << "frame " << i << ": never above 0.9 before the jump";
        if (i > 0) {
            EXPECT_GE(fills[i], fills[i - 1]);
        }
    }
    EXPECT_NE(engine().Find("main"), nullptr);
    EXPECT_EQ(engine().Find("starter"), nullptr);
}

TEST_F(LoadingSceneTest, ALoadReadyOnItsFirstFrameShowsAFullBarAtOnce) {
    Build(0, false);
    // With no files to read there is no gradual progress: frame 1 still belongs to the loading
    // scene, frame 2 brings the switch.
    Frames(1);
    EXPECT_EQ(engine().scene().name(), "Loading");
    Frames(1);
    EXPECT_EQ(engine().scene().name(), "MainScene");
    EXPECT_EQ(finalFill, 1.0f);
}

TEST_F(LoadingSceneTest, PlainStarterSwitchesHalfASecondAfterTheSceneStarts) {
    Build(3, true);
    // The starter's first step runs in frame 1 (at 1/60 s): the switch comes 0.5 s of game time later.
    Frames(30);
    // Frame 30 is at 30/60 s, while the switch is due at 1/60 + 30/60 = 31/60 s, which is frame
    // 31.
    EXPECT_EQ(engine().scene().name(), "Loading");
    Frames(1);
    EXPECT_EQ(engine().scene().name(), "MainScene");
}

}  // namespace
}  // namespace sky
