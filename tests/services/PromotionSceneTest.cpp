// The promotion part of the main scene (assets/scenes/main/services.json) with the shipped demo feed:
// the icon follows the main menu and changes every 10 s of game time; the full-screen promotion
// appears with the win screen.
#include "platform/ComponentRegistry.h"
#include "platform/EngineComponents.h"
#include "platform/ObjectBuilder.h"
#include "platform/Resources.h"
#include "platform/Scene.h"
#include "platform/ui/RawImage.h"
#include "services/ServiceComponents.h"
#include "services/ServiceFixture.h"
#include "services/promotion/MoregameFull.h"
#include "services/promotion/MoregameItemUi.h"

namespace sky::testing {
namespace {

class PromotionSceneTest : public ServiceFixture {
  protected:
    PromotionSceneTest() {
        engine_ = std::make_unique<Engine>(
            Engine::Options{.seed = 7, .assetsDir = SKY_SOURCE_ASSETS, .dataDir = data_.path()});
        // The base fixture identified the engine it made itself, and that one has just been
        // replaced.
        Identify(engine());
        RegisterEngineComponents(engine().registry());
        RegisterServiceComponents(engine().registry());
        Build();
    }
    // The feed as the first scene makes it, the flow's two screens as stand-ins, and the services part.
    void Build() {
        auto feed =
            nlohmann::json::parse(R"({"name": "MoregameManager", "components": [{"type": "MoregameManager",
            "settings": "settings/promotion.json", "hosts": "settings/hosts.json"}]})");
        auto screens =
            nlohmann::json::parse(R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "mainPanel", "components": [{"type": "RectTransform"}]},
            {"name": "winPanel", "active": false, "components": [{"type": "RectTransform"}]}]})");
        ObjectBuilder stand(engine(), "test");
        ObjectBuilder part(engine(), "assets/scenes/main/services.json");
        std::vector<std::unique_ptr<GameObject>> roots;
        roots.push_back(stand.Build(feed, "MoregameManager"));
        roots.push_back(stand.Build(screens, "Canvas"));
        for (const auto& node : engine().resources().Json("scenes/main/services.json")["objects"]) {
            roots.push_back(part.Build(node, node["name"]));
        }
        // Searches the local roots, as nothing is attached yet. "Canvas/winPanel" is cut at the
        // first slash into the root "Canvas" and the rest "winPanel"; a path without a slash gives
        // the root itself, and an unknown root gives null.
        auto lookup = [&roots](std::string_view path) -> GameObject* {
            size_t slash = path.find('/');
            for (auto& r : roots) {
                if (r->name == path.substr(0, slash))
                    return slash == std::string_view::npos ? r.get() : r->Find(path.substr(slash + 1));
            }
            return nullptr;
        };
        // Both builders finish after all roots exist, so a path in one part can reach an object of
        // another. It also has to come before the loop below, which moves the roots out and leaves
        // null pointers that the lookup would follow.
        stand.Finish(lookup);
        part.Finish(lookup);
        for (auto& r : roots) engine().Attach(std::move(r));
    }
    GameObject& At(const char* path) { return *engine().scene().Find(path); }
};

TEST_F(PromotionSceneTest, IconFollowsTheMenuAndFullScreenPromotionTheWinScreen) {
    auto& icon = *At("PromotionCanvas/MoregameIcon").GetComponent<MoregameItemUi>();
    ASSERT_TRUE(FramesUntil([&] { return icon.IconView->enabled() && icon.IconView->texture; }));
    EXPECT_TRUE(icon.gameObject().activeInHierarchy());
    std::string first = icon.Infor.GameName;
    // Ten seconds at 60 frames each, and one more frame for the change to happen.
    Frames(60 * 10 + 1);
    EXPECT_NE(icon.Infor.GameName, first) << "a new game every 10 s";

    At("Canvas/mainPanel").SetActive(false);
    At("Canvas/winPanel").SetActive(true);
    Frames(1);
    EXPECT_FALSE(icon.gameObject().activeSelf());
    GameObject* full = engine().scene().Find("PromotionCanvas/MoregameFullScreen");
    ASSERT_TRUE(full && full->activeInHierarchy());
    auto& promo = *full->GetComponent<MoregameFull>();
    ASSERT_TRUE(FramesUntil([&] { return promo.IconView->enabled(); }));
    EXPECT_EQ(promo.IconView->texture->height, 640) << "the portrait picture on a portrait screen";
    EXPECT_TRUE(At("PromotionCanvas/MoregameFullScreen/Backdrop").activeSelf());
    promo.OnClickClose();
    Frames(1);
    // Find also returns inactive objects, as the inactive winPanel shows, so null means the closed
    // promotion has left the scene and is not merely hidden.
    EXPECT_EQ(engine().scene().Find("PromotionCanvas/MoregameFullScreen"), nullptr);
}

}  // namespace
}  // namespace sky::testing
