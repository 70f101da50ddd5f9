// Broken copies of the shipped assets: every one must stop start-up with one message naming the file,
// the place in it and the field, status 1, before the first frame runs. Never an abort.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fixtures/HeadlessSession.h"

namespace sky::testing {
namespace {
namespace fs = std::filesystem;

// Reads in binary mode so that an edit changes nothing but the replaced text. A file that cannot
// be opened yields an empty string, which Edit then reports as text not found.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces the first `from` in the file by `to` (the edit must apply).
void Edit(const fs::path& file, const std::string& from, const std::string& to) {
    std::string text = ReadFile(file);
    size_t at = text.find(from);
    // A failed ASSERT leaves only Edit, not the test that called it. The file is then still
    // unbroken, so the checks on the start-up message fail as well.
    ASSERT_NE(at, std::string::npos) << from << " not in " << file;
    text.replace(at, from.size(), to);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// Depth 2 gives {"children": [{"children": []}]}: each level is an object whose only child is the
// next one, and the innermost list is empty.
std::string DeepTemplate(int depth) {
    std::string open, close;
    for (int i = 0; i < depth; ++i) {
        open += "{\"children\": [";
        close += "]}";
    }
    return open + close;
}

struct BrokenCase {
    // Also becomes the name of the test, so it must stay unique after its punctuation and spaces
    // are replaced.
    const char* what;
    const char* file;  // relative to assets/
    // An empty from means that the whole file is overwritten with to. An empty to with a non-empty
    // from deletes the matched text.
    std::string from, to;
    std::vector<std::string> expected;  // parts of the one message
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BrokenCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const BrokenCase& c, std::ostream* os) {
    *os << c.what;
}

class BadContent : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BadContent, StopsStartUpWithOneMessage) {
    const BrokenCase& c = GetParam();
    TempDir dir;
    fs::path assets = dir.path() / "assets";
    // Every case damages a fresh copy in its own temporary folder, so the source assets stay
    // intact and cases cannot affect one another.
    fs::copy(SKY_SOURCE_ASSETS, assets, fs::copy_options::recursive);
    if (c.from.empty()) {
        std::ofstream(assets / c.file, std::ios::binary | std::ios::trunc) << c.to;
    } else {
        Edit(assets / c.file, c.from, c.to);
    }
    // One frame ends the session long before the main scene would be built.
    SessionResult r = RunSession("frames 1\nquit\n", dir.path(), "--assets '" + assets.string() + "'");
    EXPECT_EQ(r.status, 1) << r.err;
    // No snapshot may appear, since start-up has to stop before the scripted frame.
    EXPECT_TRUE(r.snapshots.empty());
    // The message must name the file from assets/ onwards, although the copy lies in a temporary
    // folder.
    std::string line = "skyraid: bad content: assets/" + std::string(c.file);
    // Searching backwards from position 0 makes this a prefix test: nothing may be printed ahead
    // of the message.
    EXPECT_EQ(r.err.rfind(line, 0), 0u) << r.err;
    // Exactly one newline means exactly one line, so a second message or a trace after the first
    // fails the case.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    for (const auto& part : c.expected)
        EXPECT_NE(r.err.find(part), std::string::npos) << part << " in " << r.err;
}

const char* kBullet = "templates/bullets/player_l1.json";
// A piece of text in the bullet template that cases either replace or extend with another field,
// such as a children list.
const std::string kName = "\"name\": \"PlayerBullet1\",";

// The number cases differ in where they fail: 1e309 is beyond a double and already stops the
// parser, 1e300 fits a double but not a float, and 3000000000 exceeds the 2147483647 of a 32-bit
// int. The texts to replace must match the shipped assets character for character, so reformatting
// an asset or changing one of these values means updating its case here.
INSTANTIATE_TEST_SUITE_P(
    Content, BadContent,
    ::testing::Values(
        BrokenCase{
            "number beyond double range", kBullet, "\"_Power\": 1", "\"_Power\": 1e309", {"malformed JSON"}},
        BrokenCase{"number beyond float range", kBullet, "0.14,", "1e300,", {"field 'size'", "out of range"}},
        BrokenCase{"whole number beyond int range",
                   kBullet,
                   "\"sortingOrder\": 20",
                   "\"sortingOrder\": 3000000000",
                   {"field 'sortingOrder'", "out of range"}},
        BrokenCase{"child that is not an object",
                   kBullet,
                   kName,
                   kName + " \"children\": [5],",
                   {"PlayerBullet1/children[0]", "must be a JSON object"}},
        BrokenCase{
            "name that is a number", kBullet, kName, "\"name\": 7,", {"field 'name'", "must be a text"}},
        BrokenCase{"scene object that is not an object",
                   "scenes/main/world.json",
                   "\"objects\": [",
                   "\"objects\": [5, ",
                   {"objects[0]", "must be a JSON object"}},
        BrokenCase{"setting of the wrong type",
                   "settings/app.json",
                   "",
                   "{\"packageId\": 5}",
                   {"field 'packageId'"}},
        BrokenCase{"sprite name too long for a file name",
                   kBullet,
                   "\"bullet_player_1\"",
                   "\"" + std::string(300, 'x') + "\"",
                   {"field 'sprite'", "too long for a file name"}},
        BrokenCase{"sprite name leaving the assets folder",
                   kBullet,
                   "\"bullet_player_1\"",
                   "\"../../ship\"",
                   {"field 'sprite'", "'..'"}},
        BrokenCase{"20,000 nested children", kBullet, "", DeepTemplate(20000), {"nested deeper than"}},
        BrokenCase{"truncated sprite",
                   "sprites/ship.svg",
                   "",
                   "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"96\" "
                   "height=\"96\"><g><path d=\"M0 0",
                   {"line 1", "not closed"}},
        BrokenCase{"sprite without a size",
                   "sprites/ship.svg",
                   "width=\"96\" height=\"96\" viewBox=\"0 0 96 96\"",
                   "",
                   {"needs width and height or a viewBox"}},
        BrokenCase{"pickup with a negative magnet reach",
                   "templates/items/coin.json",
                   "\"magnetRadius\": 1",
                   "\"magnetRadius\": -1",
                   {"Coin components[3] (Item)", "field 'magnetRadius'", "must be at least 0"}},
        BrokenCase{"Freestyle releasing every frame",
                   "scenes/main/enemies.json",
                   "\"freestyleInterval\": 2",
                   "\"freestyleInterval\": 0",
                   {"Spawners/GenEnemyRight", "field 'freestyleInterval'", "must be at least 0.1"}},
        BrokenCase{"steering margin that is text",
                   "scenes/main/world.json",
                   "\"touchTop\": 1",
                   "\"touchTop\": \"1\"",
                   {"Ship components[0] (PlaneController)", "field 'touchTop'", "must be a number"}},
        BrokenCase{"wave record naming no template",
                   "data.json",
                   "\"idEnemy\": 0",
                   "\"idEnemy\": 999",
                   {"list[0]", "field 'idEnemy'"}}),
    [](const ::testing::TestParamInfo<BrokenCase>& info) {
        // Test names may hold only letters, digits and underscores, so "20,000 nested children"
        // becomes 20_000_nested_children. The cast is needed because isalnum is undefined for
        // negative char values.
        std::string name;
        for (const char* p = info.param.what; *p; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

}  // namespace
}  // namespace sky::testing
