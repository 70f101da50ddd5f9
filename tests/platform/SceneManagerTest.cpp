#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "fixtures/EngineFixture.h"
#include "platform/Renderer.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"

namespace sky {
namespace {

class SceneManagerTest : public testing::EngineFixture {
protected:
    void SetUp() override {
        // Two scenes; the second reads a few files in the background.
        std::filesystem::create_directories(data_.path() / "content");
        for (int i = 0; i < 5; ++i) std::ofstream(data_.path() / "content" / ("f" + std::to_string(i) + ".json")) << "[1,2,3]";
        engine_ = std::make_unique<Engine>(Engine::Options{.seed = 1, .assetsDir = data_.path() / "content", .dataDir = data_.path()});
        engine().scenes().AddToBuild({"First", nullptr, [](Engine& e) { e.CreateObject("a"); }});
        engine().scenes().AddToBuild({"Second",
                                      [](Engine&) {
                                          std::vector<std::string> files;
                                          for (int i = 0; i < 5; ++i) files.push_back("f" + std::to_string(i) + ".json");
                                          return files;
                                      },
                                      [](Engine& e) { e.CreateObject("b"); }});
        engine().scenes().Activate(0);
    }
};

TEST_F(SceneManagerTest, BackgroundLoadHoldsAtNineTenthsUntilActivationIsAllowed) {
    auto op = engine().scenes().LoadSceneAsync(1);
    op->allowSceneActivation = false;
    float highest = 0;
    // The worker runs on its own clock: give it real time, frame by frame.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (op->progress() != 0.9f && std::chrono::steady_clock::now() < deadline) {
        highest = std::max(highest, op->progress());
        Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(op->progress(), 0.9f);
    EXPECT_LE(highest, 0.9f);
    Frames(10);
    EXPECT_EQ(op->progress(), 0.9f) << "held while activation is off";
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(engine().scene().name(), "First");
    op->allowSceneActivation = true;
    Frames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(engine().scene().name(), "Second");
    EXPECT_EQ(engine().scene().buildIndex(), 1);
    EXPECT_NE(engine().Find("b"), nullptr);
    EXPECT_EQ(engine().Find("a"), nullptr) << "the first scene's objects are gone";
}

// A renderer still preparing its pictures: the load counts them as its other half and waits for them.
class PreparingRenderer : public Renderer {
public:
    float share = 0;
    void Draw(Engine&) override {}
    float preparedShare() const override { return share; }
};

TEST_F(SceneManagerTest, BackgroundLoadWaitsForTheRenderersPictures) {
    PreparingRenderer renderer;
    engine().SetRenderer(&renderer);
    auto op = engine().scenes().LoadSceneAsync(1);  // activation allowed from the start
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (op->progress() < 0.45f && std::chrono::steady_clock::now() < deadline) {
        Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(op->progress(), 0.45f) << "every file read, no picture ready";
    renderer.share = 0.5f;
    EXPECT_FLOAT_EQ(op->progress(), 0.675f);
    Frames(3);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(engine().scene().name(), "First");
    renderer.share = 1;
    EXPECT_EQ(op->progress(), 0.9f);
    Frames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(engine().scene().name(), "Second");
    engine().SetRenderer(nullptr);
}

TEST_F(SceneManagerTest, LoadByNameReplacesAtTheEndOfTheFrameKeepingPersistentObjects) {
    GameObject& keeper = engine().CreateObject("keeper");
    engine().DontDestroyOnLoad(keeper);
    engine().scenes().LoadScene("Second");
    EXPECT_EQ(engine().scene().name(), "First");
    Frames(1);
    EXPECT_EQ(engine().scene().name(), "Second");
    EXPECT_NE(engine().Find("keeper"), nullptr);
    EXPECT_THROW(engine().scenes().LoadScene("Nowhere"), std::invalid_argument);
}

}  // namespace
}  // namespace sky
