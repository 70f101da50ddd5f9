// The wave table and the flight paths: the stored table's checks, the two list holders, the sixteen
// paths, and the load-time check that the table and the spawners' templates fit together.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "enemies/Data.h"
#include "enemies/EnemyFixture.h"
#include "platform/ContentFixture.h"

namespace sky {
namespace {

// Adds nothing to the enemy fixture; `path`, MakeSpawners and engine() used below all come from
// there.
class WaveDataTest : public testing::EnemyFixture {};

// Makes a table that Data::Parse accepts when it has 100 records, as the last expectation of the
// first test confirms. A case that alters one field can therefore blame its error on that field
// alone. Any other size gives well-formed records but a wrong total.
nlohmann::json Table(size_t records = 100) {
    nlohmann::json list = nlohmann::json::array();
    for (size_t i = 0; i < records; ++i) {
        list.push_back({{"idEnemy", 0},
                        {"count", 4},
                        {"isQueue", false},
                        {"timeDelay", 0.5},
                        {"speedMove", 6},
                        {"typePath", 2},
                        {"path", 3}});
    }
    return {{"list", list}};
}

// Turns the outcome of a parse into text: the message of a ContentError, or an empty string when
// the table is accepted. Only ContentError is caught, so another kind of exception escapes and
// fails the test. The path passed in is the prefix that the messages are expected to carry.
std::string ParseError(const nlohmann::json& table) {
    try {
        Data::Parse(table, "assets/data.json");
    } catch (const ContentError& e) {
        return e.what();
    }
    return "";
}

// The expected texts are searched for inside the message, so a case may give just the field name
// where the rest of the wording does not matter.
TEST_F(WaveDataTest, BadRecordsAreNamedWithTheirField) {
    struct Case {
        const char* field;
        nlohmann::json value;
        const char* expected;
    } cases[] = {
        {"typePath", 6, "field 'typePath': 6 is outside 0…5"},
        {"typePath", -1, "field 'typePath'"},
        {"path", 16, "field 'path': 16 is outside -1…15"},
        {"path", -1, "field 'path': -1 (no path) only works with placement mode 0"},
        {"isQueue", true, "field 'count': a formation wave needs at least 4"},
        {"speedMove", 0, "field 'speedMove'"},
        {"count", "many", "field 'count': must be a whole number"},
        {"wave", 1, "field 'wave': is not a field"},
    };
    for (const Case& c : cases) {
        // A fresh table for each case keeps one case's bad value from showing up in the next.
        nlohmann::json table = Table();
        // For "wave" this adds a key that the record did not have; for the other names it replaces
        // a valid value.
        table["list"][57][c.field] = c.value;
        // The default count of 4 is already enough for a formation, so isQueue alone would be
        // accepted. Lowering the count to 3 makes the record break the rule, and the error then
        // names 'count' and not the field the case changed.
        if (std::string(c.field) == "isQueue") table["list"][57]["count"] = 3;
        const std::string error = ParseError(table);
        // Records 0 to 49 belong to the right spawner and 50 to 99 to the left. Index 57 is thus
        // the left one's entry 7, which counts as level 8 because levels in messages start at 1.
        EXPECT_NE(error.find("assets/data.json: list[57] (left spawner, level 8)"), std::string::npos)
            << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
    EXPECT_NE(ParseError(Table(99)).find("holds 99 records"), std::string::npos);
    EXPECT_EQ(ParseError(Table(100)), "");
}

TEST_F(WaveDataTest, TheHoldersTakeTheirHalvesOfTheStoredTableInOrder) {
    const Data table = Data::Load(engine());
    ASSERT_EQ(table.list.size(), 100u);
    MakeSpawners({}, {});
    // `first` is the offset of the holder's half in the stored table: 0 for the right, 50 for the
    // left. It also picks the component type below.
    for (auto [gen, first] : {std::pair{gen_right, 0}, std::pair{gen_left, 50}}) {
        // The fixture replaced the lists; a fresh holder shows what the table gives.
        GameObject& o = engine().CreateObject("Holder");
        // Both branches are cast to the shared base because the conditional operator needs one
        // common type for its two results.
        auto& holder = first == 0 ? static_cast<DataEnemy&>(o.AddComponent<DataEnemy_Right>())
                                  : static_cast<DataEnemy&>(o.AddComponent<DataEnemy_Left>());
        // The seven lists run in parallel, entry k of each describing the same level, so a list of
        // a different length would break the pairing.
        for (size_t n :
             {holder.idEnemy.size(), holder.count.size(), holder.isQueue.size(), holder.timeDelay.size(),
              holder.speedMove.size(), holder.typePath.size(), holder.path.size()}) {
            EXPECT_EQ(n, 50u);
        }
        for (size_t k = 0; k < 50; ++k) {
            // For the left holder, k = 7 compares with record 57, the same record that the error
            // test calls level 8.
            const EnemyInfo& e = table.list[first + k];
            EXPECT_EQ(holder.idEnemy[k], e.idEnemy);
            EXPECT_EQ(holder.count[k], e.count);
            EXPECT_EQ(holder.path[k], e.path);
            EXPECT_EQ(holder.typePath[k], e.typePath);
            EXPECT_EQ(holder.isQueue[k], e.isQueue);
        }
    }
}

TEST_F(WaveDataTest, TheSixteenPathsInIndexOrder) {
    // Points per path, by path index. The `path` field of a record is such an index, so swapping
    // two paths would change which route a wave flies even though all sixteen still exist.
    const size_t points[16] = {11, 8, 6, 17, 7, 12, 15, 18, 8, 9, 7, 9, 5, 13, 14, 12};
    ASSERT_EQ(path->listPath.size(), 16u);
    for (size_t k = 0; k < 16; ++k) {
        EXPECT_EQ(path->listPath[k].size(), points[k]) << "path " << k;
        for (const Vector3& p : path->listPath[k]) EXPECT_EQ(p.z, 0);
    }
    // Path 13 closes on itself, its first and last points being equal; the other checks pin single
    // points so that a path with the right length but wrong content is noticed.
    EXPECT_EQ(path->listPath[13].front(), Vector3(0, 4, 0));
    EXPECT_EQ(path->listPath[13].back(), Vector3(0, 4, 0));
    EXPECT_EQ(path->listPath[12].back(), Vector3(2, 3.5f, 0));
    EXPECT_EQ(path->listPath[0][3], Vector3(-0.1772872f, 0.4653797f, 0));
    EXPECT_EQ(path->listPath[15].back(), Vector3(0.04248238f, 5.160349f, 0));
}

// A spawner whose templates do not fit the table stops the load with the record and the field.
TEST_F(WaveDataTest, TemplatesThatDoNotFitTheTableStopTheLoad) {
    // Both arguments are pasted into the scene as raw JSON, so each must be a complete array. The
    // spawner is inactive, yet the errors below are still expected: the check belongs to loading
    // and does not wait for the spawner to be switched on.
    auto scene = [](const std::string& enemy, const std::string& freestyle) {
        return R"([{ "name": "Path", "components": [{ "type": "Path" }] },
                   { "name": "Spawners", "children": [{ "name": "GenEnemyRight", "active": false,
                     "components": [{ "type": "DataEnemy_Right" },
                       { "type": "GenEnemy", "data": "Spawners/GenEnemyRight", "path": "Path",
                         "enemy": )" +
               enemy + R"(, "enemyFreestyle": )" + freestyle + "}]}]}]";
    };
    const std::string free =
        R"(["enemies/free_dart", "enemies/free_dart", "enemies/free_dart", "enemies/free_dart"])";
    // Record 2 draws the third template. With a boss or a fighter there it is refused for its path
    // of -1, while with a dart the complaint is about record 4, whose idEnemy of 9 is beyond a
    // list of three. An idEnemy of 0 chooses between templates 0 and 1, so a list of one is too
    // short even for the first record.
    struct Case {
        std::string enemy, freestyle, expected;
    } cases[] = {
        {R"(["enemies/fighter_a", "enemies/fighter_b", "enemies/dart"])", free,
         "list[4] (right spawner, level 5): field 'idEnemy': 9 names no template"},
        {R"(["enemies/fighter_a", "enemies/fighter_b", "bosses/boss_1"])", free,
         "list[2] (right spawner, level 3): field 'path': -1, but the moving boss 'bosses/boss_1' needs a "
         "path"},
        {R"(["enemies/fighter_a", "enemies/fighter_b", "enemies/fighter_a"])", free,
         "list[2] (right spawner, level 3): field 'path': -1, but 'enemies/fighter_a' flies a path"},
        {R"(["enemies/fighter_a"])", free,
         "list[0] (right spawner, level 1): field 'idEnemy': 0 draws template 0 or 1"},
        {R"(["enemies/fighter_a", "enemies/fighter_b"])", R"(["enemies/free_dart"])",
         "enemyFreestyle needs at least four"},
        {R"(["enemies/fighter_a", "enemies/fighter_b"])", R"(["enemies/free_dart", "enemies/fighter_a",
          "enemies/free_dart", "enemies/free_dart"])",
         "enemyFreestyle[1] flies a path, but Freestyle gives none"},
    };
    for (const Case& c : cases) {
        const std::string error = testing::LoadError(engine(), scene(c.enemy, c.freestyle));
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
}

// The counterpart of the failing cases: the real enemy scene must give an empty error. Only its
// "objects" array is passed on, since LoadError is given a bare array of objects in the test above
// as well.
TEST_F(WaveDataTest, TheGamesOwnSpawnersLoad) {
    EXPECT_EQ(testing::LoadError(engine(),
                                 engine().resources().Json("scenes/main/enemies.json").at("objects").dump()),
              "");
}

}  // namespace
}  // namespace sky
