// The promotion feed and its widgets against sheets and pictures served by a real server on loopback.
#include "fixtures/LoopbackHttpServer.h"
#include "platform/ComponentRegistry.h"
#include "platform/ObjectBuilder.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "services/ServiceFixture.h"
#include "services/promotion/MoregameFull.h"
#include "services/promotion/MoregameItemUi.h"
#include "services/promotion/MyExtension.h"

namespace sky::testing {
namespace {

// Drives the promotion feed and its two widget types with sheets and pictures from a local server.
// StartFeed routes both sheets, fills in the manager while its object is inactive and runs frames
// until both loaded flags are set. The tests then read the parsed lists, ask for games by hand or
// through active widgets, and count server hits to tell a kept picture from a new download.
// Picture routes have to be set before StartFeed, because pictures are fetched ahead. Store links
// are this prefix plus a package name, and the picture caches are asked by that package name.
const std::string kPrefix = "https://store.example.com/store/apps/details?id=";

class PromotionTest : public ServiceFixture {
  protected:
    test::LoopbackHttpServer server;
    // The check is static and would outlive this test, so an empty function takes it out again.
    ~PromotionTest() override { MyExtension::SetInstalledCheck({}); }

    // Returns once both sheets have been dealt with. The status applies to the icon sheet alone;
    // the full-screen sheet is a lone header unless given, which means no full-screen games.
    MoregameManager& StartFeed(const std::string& icons, const std::string& full = "Name\n", int status = 200,
                               PictureBudget fullPictures = {}) {
        server.Route("/sheet/demo-0.csv",
                     status == 200 ? test::HttpRoute::Body(icons) : test::HttpRoute::Status(status));
        server.Route("/sheet/demo-1.csv", test::HttpRoute::Body(full));
        GameObject& o = engine().CreateObject("MoregameManager");
        // Kept inactive while the fields are filled, so that the feed does not start with its ids,
        // address and budget unset.
        o.SetActive(false);
        auto& feed = o.AddComponent<MoregameManager>();
        feed.APP_LINK = kPrefix;
        feed.AndroidSheetId = "demo";
        feed.GridIdSmall = "0";
        feed.GridIdFull = "1";
        // {0} takes the sheet id and {1} the grid id: "demo" with "0" gives /sheet/demo-0.csv, the
        // first route above.
        feed.source.addressFormat = server.Url("/sheet/{0}-{1}.csv");
        feed.FullMoregameLoaded.budget = fullPictures;
        o.SetActive(true);
        EXPECT_TRUE(FramesUntil(
            [] { return MoregameManager::IsMoregameLoaded && MoregameManager::IsFullMoregameLoaded; }));
        return feed;
    }
    // The object stays inactive until IconView is set, so the widget never runs without a picture
    // to draw on. With active false it remains off, and the test decides when a game is asked for.
    template <class Widget>
    Widget& AddWidget(const std::string& name, bool active = true) {
        GameObject& o = engine().CreateObject(name);
        o.SetActive(false);
        GameObject& view = engine().CreateObject("View", &o);
        view.AddComponent<RectTransform>();
        auto& w = o.AddComponent<Widget>();
        w.IconView = &view.AddComponent<RawImage>();
        o.SetActive(active);
        return w;
    }
    // The comma at the end makes an empty fifth cell. A row of four cells would be passed over, as
    // the "too few cells" case below shows.
    std::string Row(const std::string& name, const std::string& enabled = "true") {
        return name + "," + kPrefix + "com.example." + name + "," + server.Url("/img/" + name + ".png") +
               "," + enabled + ",\n";
    }
    static std::vector<std::string> Names(const MoregameInfors& feed) {
        std::vector<std::string> names;
        for (const auto& g : feed.Moregames) names.push_back(g.GameName);
        return names;
    }
};

TEST_F(PromotionTest, SheetsAreReadAsTheyCome) {
    struct Case {
        const char* what;
        std::string sheet;
        std::vector<std::string> games;
        int status = 200;
    };
    std::string h = "GameName,GameLink,IconLink,Enabled,FullLink\n";
    // The first line is dropped whatever it says, which is why other tests get by with "h". A
    // short row is passed over without ending the table, so B after it still counts, while a blank
    // line hides everything below it.
    std::vector<Case> cases = {
        {"header only", h, {}},
        {"empty download", "", {}},
        {"failed download", h + "A,la,ia,true,f\n", {}, 404},
        {"CR LF", "GameName,a,b,c,d\r\nA,la,ia,true,f\r\nB,lb,ib,TRUE,f\r\n", {"A", "B"}},
        {"blank line ends the table", h + "A,la,ia,true,f\n\nB,lb,ib,true,f\n", {"A"}},
        {"enabled in any capitals only",
         h + "A,l,i,True,f\nB,l,i,yes,f\nC,l,i,1,f\nD,l,i,,f\nE,l,i,tRuE,f\n",
         {"A", "E"}},
        {"too few cells", h + "A,l,i,true\nB,l,i,true,f\n", {"B"}},
    };
    for (const auto& c : cases) {
        // A new engine for each case, so the feed object of the case before is gone when the next
        // one is made.
        Restart();
        MoregameManager& feed = StartFeed(c.sheet, "Name\n", c.status);
        EXPECT_EQ(Names(feed.MoregameInfors), c.games) << c.what;
        // The flags are set even after a 404, so code that waits for the feed is not left waiting.
        EXPECT_TRUE(MoregameManager::IsMoregameLoaded && MoregameManager::IsFullMoregameLoaded) << c.what;
    }
}

TEST_F(PromotionTest, PictureLinksGetPngUnlessTheyHaveItAnywhere) {
    // ".png" is looked for in the whole link, not just at its end: "a.png?v=2" stays as it is,
    // while "icon.jpg" becomes "icon.jpg.png". The full-screen row has the landscape link before
    // the portrait one, and a row needs its enabled cell after both.
    MoregameManager& feed = StartFeed("h\nA,l,http://x/icon.jpg,true,f\nB,l,http://x/a.png?v=2,true,f\n",
                                      "h\nA,l,http://x/hor.jpg,http://x/ver,true,f\n");
    ASSERT_EQ(feed.MoregameInfors.Moregames.size(), 2u);
    EXPECT_EQ(feed.MoregameInfors.Moregames[0].IconLink, "http://x/icon.jpg.png");
    EXPECT_EQ(feed.MoregameInfors.Moregames[1].IconLink, "http://x/a.png?v=2");
    ASSERT_EQ(feed.FullMoregameInfors.Moregames.size(), 1u);
    EXPECT_EQ(feed.FullMoregameInfors.Moregames[0].IconFullHorLink, "http://x/hor.jpg.png");
    EXPECT_EQ(feed.FullMoregameInfors.Moregames[0].IconFullVerLink, "http://x/ver.png");
}

TEST_F(PromotionTest, InstalledGamesAreDropped) {
    // Set before the feed starts, since games are dropped while the lists are filled. The id is
    // the part of the store link after the prefix. B and C are neighbours on purpose of the check:
    // a removal that skipped the entry after an erased one would leave C in.
    MyExtension::SetInstalledCheck(
        [](const std::string& id) { return id == "com.example.B" || id == "com.example.C"; });
    MoregameManager& feed = StartFeed("h\n" + Row("A") + Row("B") + Row("C") + Row("D"));
    EXPECT_EQ(Names(feed.MoregameInfors), (std::vector<std::string>{"A", "D"}));
    EXPECT_EQ(feed._moregameCanUse.size(), 2u);
}

TEST_F(PromotionTest, IconWidgetsShareOneRotation) {
    MoregameManager& feed = StartFeed("h\n" + Row("A") + Row("B") + Row("C"));
    auto& left = AddWidget<MoregameItemUi>("Left", false);
    auto& right = AddWidget<MoregameItemUi>("Right", false);
    left.gameObject().SetActive(true);
    right.gameObject().SetActive(true);
    Frames(1);  // both ask in the same frame
    EXPECT_NE(left.Infor.GameName, right.Infor.GameName);
    // These are requests one and two of the rotation, with the left widget asking first because it
    // was switched on first.
    std::vector<std::string> firstCycle = {left.Infor.GameName, right.Infor.GameName};
    std::vector<std::string> handed;
    for (int i = 0; i < 7; ++i) {
        feed.GetGame(left);
        handed.push_back(left.Infor.GameName);
    }
    // handed[0] was request three and completes the first pass. So handed[1] has to repeat
    // firstCycle[0], and handed[4] has to repeat it once more.
    firstCycle.push_back(handed[0]);
    // From the fourth request on, the games come back in the order of the first pass.
    for (size_t i = 1; i < handed.size(); ++i) EXPECT_EQ(handed[i], firstCycle[(i - 1) % 3]) << i;
}

// The icons are in (and decoded: one that will not decode is not kept) by the time the feed counts as
// loaded, so the rotation only hands out kept pictures.
TEST_F(PromotionTest, IconsArriveBeforeTheFeedCountsAsLoaded) {
    server.Route("/img/A.png", test::HttpRoute::Body(FixtureFile("images/rgba.png"), "image/png"));
    server.Route("/img/B.png", test::HttpRoute::Body(FixtureFile("images/truncated.png"), "image/png"));
    MoregameManager& feed = StartFeed("h\n" + Row("A") + Row("B") + Row("C"));
    // No frame runs between StartFeed and this check. B's picture does not decode and C has no
    // route, which leaves A's as the one kept.
    EXPECT_EQ(feed.MoregameLoaded.size(), 1u);
    EXPECT_TRUE(feed.MoregameLoaded.Contains("com.example.A"));
    EXPECT_EQ(server.Hits("/img/A.png"), 1);
    EXPECT_EQ(server.Hits("/img/B.png"), 1) << "fetched ahead too, and dropped";
}

// C's picture is cut short after a sound header: it arrives, and fails only when first shown.
TEST_F(PromotionTest, PicturesAreCachedByPackageAndAFailedDownloadIsTriedAgain) {
    server.Route("/img/A.png", test::HttpRoute::Body(FixtureFile("images/rgb.png"), "image/png"));
    server.Route("/img/B.png", test::HttpRoute::Status(404));
    server.Route("/img/C.png", test::HttpRoute::Body(FixtureFile("images/truncated.png"), "image/png"));
    MoregameManager& feed = StartFeed("h\n" + Row("A") + Row("B") + Row("C"));
    auto& w = AddWidget<MoregameItemUi>("Icon", false);  // asked by hand only
    for (int round = 0; round < 6; ++round) {            // every game twice
        // Cleared each round, so a texture found afterwards was delivered by this request and not
        // by an earlier one.
        w.IconView->texture = nullptr;
        feed.GetGame(w);
        // If the request is already finished, as it can be for a kept picture, this returns
        // without running a frame.
        ASSERT_TRUE(FramesUntil([&] { return !w.IsLoading; }));
        // Tests both directions at once: A has to have a texture, and B and C must end their
        // loading without one.
        EXPECT_EQ(w.IconView->texture != nullptr, w.Infor.GameName == "A")
            << round << " " << w.Infor.GameName;
    }
    EXPECT_EQ(feed.MoregameLoaded.size(), 1u);
    EXPECT_TRUE(feed.MoregameLoaded.Contains("com.example.A"));
    EXPECT_EQ(server.Hits("/img/A.png"), 1) << "once per package";
    // A lower bound, because the fetch ahead during loading makes requests of its own besides the
    // two rounds each game gets here.
    EXPECT_GE(server.Hits("/img/B.png"), 2) << "a failure is tried again";
    EXPECT_GE(server.Hits("/img/C.png"), 2) << "a picture that will not decode is dropped and tried again";
}

TEST_F(PromotionTest, FullScreenWidgetTakesThePictureOfTheOrientation) {
    server.Route("/ver.png", test::HttpRoute::Body(FixtureFile("images/rgb.png"), "image/png"));
    server.Route("/hor.png", test::HttpRoute::Body(FixtureFile("images/palette.png"), "image/png"));
    std::string full = "h\nA," + kPrefix + "com.example.A," + server.Url("/hor.png") + "," +
                       server.Url("/ver.png") + ",true,f\n";
    MoregameManager& feed = StartFeed("h\n", full);
    // The loaded flag does not promise that the full-screen pictures are in, so the cache itself
    // is waited for.
    ASSERT_TRUE(FramesUntil([&] { return feed.FullMoregameLoaded.Contains("com.example.A"); }));
    EXPECT_EQ(server.Hits("/ver.png"), 1) << "portrait screen: the portrait picture, fetched ahead";
    EXPECT_EQ(server.Hits("/hor.png"), 0);
    auto& w = AddWidget<MoregameFull>("Full");
    // The picture is already in the cache, so one frame is enough for the widget to ask for a game
    // and show it.
    Frames(1);
    EXPECT_EQ(w.Infor.GameName, "A");
    EXPECT_TRUE(w.IconView->enabled());
    w.OnClick();
    // Comparing the whole list also shows that a click opens the link exactly once.
    EXPECT_EQ(engine().os().OpenedUrls(), std::vector<std::string>{kPrefix + "com.example.A"});
}

// A published sheet of many games: what is fetched ahead and kept stays within the count and the
// bytes of the budget, and a widget still gets a picture for any game, the oldest making room.
TEST_F(PromotionTest, FullScreenPicturesStayWithinTheirBudgetHoweverLongTheSheet) {
    constexpr int kGames = 40;
    // Six pixels of three bytes each, 18 bytes.
    constexpr std::size_t kPicture = 3 * 2 * 3;  // images/rgb.png, decoded
    struct Case {
        PictureBudget budget;
        std::size_t kept;
    };
    // In the first case the count is the limit: three pictures take 54 bytes, far below the byte
    // limit. In the second the bytes are: two pictures fill the 36 bytes, so a third does not fit
    // although the count would allow ten.
    const Case cases[] = {{{.maxCount = 3, .maxBytes = 1 << 20}, 3},
                          {{.maxCount = 10, .maxBytes = 2 * kPicture}, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.budget.maxCount);
        Restart();
        // The server and its hit counts last through both cases, so each case has its own folder,
        // /v3/ and /v10/, and counts from zero.
        const std::string folder = "/v" + std::to_string(c.budget.maxCount) + "/";
        std::string full = "h\n";
        for (int i = 0; i < kGames; ++i) {
            std::string name = "G" + std::to_string(i);
            server.Route(folder + name + ".png",
                         test::HttpRoute::Body(FixtureFile("images/rgb.png"), "image/png"));
            // The landscape cell is empty; on this portrait screen the portrait link is the one
            // used.
            full += name + "," + kPrefix + "com.example." + name + ",," + server.Url(folder + name + ".png") +
                    ",true,f\n";
        }
        MoregameManager& feed = StartFeed("h\n", full, 200, c.budget);
        auto fetched = [&] {
            int hits = 0;
            for (int i = 0; i < kGames; ++i) hits += server.Hits(folder + "G" + std::to_string(i) + ".png");
            return hits;
        };
        // The fetch ahead is bounded by the count and not by the bytes: the second case downloads
        // ten pictures and keeps two.
        ASSERT_TRUE(FramesUntil([&] { return fetched() == static_cast<int>(c.budget.maxCount); }));
        // Gives a further download time to show itself before the count is checked again.
        Frames(30);
        EXPECT_EQ(fetched(), static_cast<int>(c.budget.maxCount))
            << "fetched ahead: only what the cache keeps";
        auto& w = AddWidget<MoregameFull>("Full", false);
        // Twelve requests are more than either cache holds, so some of them have to download a
        // picture and push an older one out. The limits are checked after every request, not just
        // at the end.
        for (int round = 0; round < 12; ++round) {
            feed.GetGame(w);
            ASSERT_TRUE(FramesUntil([&] { return !w.IsLoading; }));
            EXPECT_TRUE(w.IconView->texture) << w.Infor.GameName;
            EXPECT_LE(feed.FullMoregameLoaded.size(), c.kept);
            EXPECT_LE(feed.FullMoregameLoaded.bytes(), c.budget.maxBytes);
        }
    }
}

TEST_F(PromotionTest, TheShippedDemoFeedWorksOffline) {
    Engine::Options options{.seed = 7, .assetsDir = SKY_SOURCE_ASSETS, .dataDir = data_.path()};
    engine_ = std::make_unique<Engine>(options);
    Identify(engine());
    // One type is enough, because the node below names no other; the widget is added directly and
    // not through the registry.
    engine().registry().Register<MoregameManager>("MoregameManager");
    ObjectBuilder builder(engine(), "test");
    auto node = nlohmann::json::parse(
        R"({"name": "Feed", "components": [{"type": "MoregameManager", "settings": "settings/promotion.json", "hosts": "settings/hosts.json"}]})");
    engine().Attach(builder.Build(node, "Feed"));
    auto& icon = AddWidget<MoregameItemUi>("Icon");
    ASSERT_TRUE(FramesUntil([&] { return icon.IconView->enabled(); }));
    EXPECT_EQ(MoregameManager::Ins->MoregameInfors.Moregames.size(), 4u);
    EXPECT_EQ(icon.IconView->texture->width, 256);
    // The budget in use for the shipped feed therefore has room for at least four full-screen
    // pictures.
    ASSERT_TRUE(FramesUntil([] { return MoregameManager::Ins->FullMoregameLoaded.size() == 4; }));
}

}  // namespace
}  // namespace sky::testing
