// Start-up checks of content that once crashed or slipped through: JSON beyond the reader's limits,
// object trees of the wrong shape, names that cannot be file names, and broken sprites.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "fixtures/HeadlessSession.h"
#include "platform/ContentError.h"
#include "platform/Engine.h"
#include "platform/EngineComponents.h"
#include "platform/ObjectBuilder.h"
#include "platform/Resources.h"
#include "platform/SvgCheck.h"

namespace sky {
namespace {

using testing::TempDir;

// An assets folder written by the test, with an engine over it.
class ContentCheckTest : public ::testing::Test {
  protected:
    // Creates missing parent folders and replaces a file that is already there, so a loop can
    // write the same template again for each case.
    void Write(const std::string& relative, const std::string& text) {
        auto path = dir_.path() / "assets" / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }
    // Built on first use, so a test can write its files before the engine sees the folder. After
    // engine_.reset() the next call builds a new engine and registers the components again.
    Engine& engine() {
        if (!engine_) {
            std::filesystem::create_directories(dir_.path() / "assets");
            engine_ = std::make_unique<Engine>(
                Engine::Options{.assetsDir = dir_.path() / "assets", .dataDir = dir_.path() / "data"});
            RegisterEngineComponents(engine_->registry());
        }
        return *engine_;
    }
    // The message of the content error that building the template throws ("" when none).
    std::string TemplateError(const std::string& name) {
        // Only a ContentError becomes a message. Any other exception escapes and fails the test,
        // so a wrong exception type is not mistaken for a refusal.
        try {
            ObjectBuilder::ValidateTemplate(engine(), name);
        } catch (const ContentError& e) {
            return e.what();
        }
        return "";
    }

    // Declared before engine_ and therefore destroyed after it, so the folder outlives the engine
    // that works in it.
    TempDir dir_;
    std::unique_ptr<Engine> engine_;
};

TEST_F(ContentCheckTest, TemplatesOfTheWrongShapeNameFilePathAndField) {
    // The expected text is only a part of the message, which lets a case check the path, the field
    // or the reason alone.
    struct Case {
        const char* text;
        const char* expected;
    };
    // The numbers sit just outside a type. 1e309 is too large for a double and fails as JSON even
    // in an otherwise unused field, while 1e39 fits a double but not a float. 4294967297 is 2^32 +
    // 1 and would turn into layer 1 if cut to 32 bits, and 3000000000 is above the largest signed
    // 32-bit value, 2147483647.
    const Case cases[] = {
        {R"({"name": "A", "_x": 1e309})", "assets/templates/t.json: malformed JSON"},
        {R"({"name": "A", "children": [5]})", "assets/templates/t.json: A/children[0]: an object must be"},
        {R"({"name": 5})", "field 'name': must be a text"},
        {R"({"name": "A", "children": [{"name": 5}]})", "A/children[0]: field 'name': must be a text"},
        {R"({"name": "A", "rotation": 1e300})", "field 'rotation': is out of range"},
        {R"({"name": "A", "position": [1, 1e39]})", "field 'position': is out of range"},
        {R"({"name": "A", "layer": 4294967297})", "field 'layer': must be a layer name"},
        {R"({"name": "A", "components": [{"type": "SpriteRenderer", "sortingOrder": 3000000000}]})",
         "field 'sortingOrder': is out of range"},
        {R"({"name": "A", "template": "t"})", "field 'template': 't' instantiates itself (t > t)"},
        // Two copies of itself in every generation: refused at once, not after 2^16 copies.
        {R"({"name": "A", "children": [{"template": "t"}, {"template": "t"}]})", "instantiates itself"},
        {R"({"name": "A", "template": "../t"})", "field 'template': '../t' cannot name a file"},
    };
    for (const auto& c : cases) {
        Write("templates/t.json", c.text);
        // A new engine for each case, so that nothing read from the previous t.json can decide
        // this one.
        engine_.reset();
        EXPECT_NE(TemplateError("t").find(c.expected), std::string::npos) << c.text << "\n"
                                                                          << TemplateError("t");
    }
}

TEST_F(ContentCheckTest, DocumentsDeeperThanTheLimitAreRefusedWithoutRecursing) {
    // Gives depth opening brackets followed by as many closing ones: nested(2) is "[[]]". The text
    // is valid JSON, so only its depth can be the reason for a refusal.
    auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    Write("deep.json", nested(200000));
    // Exactly at the limit, which must still be accepted; a check that is off by one fails here.
    Write("fits.json", nested(Resources::kMaxDepth));
    EXPECT_NO_THROW(engine().resources().Json("fits.json"));
    try {
        engine().resources().Json("deep.json");
        FAIL() << "a document 200,000 levels deep was read";
    } catch (const ContentError& e) {
        // Compares the whole message, including the number 64, so a change of Resources::kMaxDepth
        // needs this text changed as well.
        EXPECT_STREQ(e.what(), "assets/deep.json: nested deeper than 64 levels");
    }
}

TEST_F(ContentCheckTest, SpriteNamesMustBeFileNamesInsideTheAssets) {
    Write("sprites/ok.svg", R"(<svg width="1" height="1"/>)");
    struct Case {
        std::string sprite, expected;
    };
    // All but the last name are refused for the name itself. "missing" is a valid name and gets as
    // far as the lookup, where the file is not found.
    const Case cases[] = {
        {std::string(300, 'x'), "too long for a file name"},
        {"../ok", "'..'"},
        {"/etc/passwd", "must be relative to the assets folder"},
        {"a\tb", "control characters"},
        {"", "'' cannot name a file: it is empty"},
        {"missing", "no sprite assets/sprites/missing.svg"},
    };
    for (const auto& c : cases) {
        // Built as a JSON value and dumped, so the tab in "a\tb" is escaped. Pasted raw into the
        // text it would make the JSON malformed, and the sprite name would never be checked.
        nlohmann::json t = {{"name", "A"},
                            {"components", {{{"type", "SpriteRenderer"}, {"sprite", c.sprite}}}}};
        Write("templates/t.json", t.dump());
        engine_.reset();
        EXPECT_NE(TemplateError("t").find(c.expected), std::string::npos) << c.sprite << "\n"
                                                                          << TemplateError("t");
    }
    // Asking whether an overlong name exists must answer false and not throw.
    EXPECT_FALSE(engine().resources().Exists("sprites/" + std::string(300, 'x') + ".svg"));
}

TEST(SvgCheck, ReadsTheSizeOfWellFormedPictures) {
    struct Case {
        const char* text;
        float width, height;
    };
    // The second picture puts a byte order mark, a declaration, a comment and a doctype before the
    // root, and tag-like text in a CDATA section. In the third, the width of 24 comes from the
    // attribute and the missing height straight from the viewBox, so it is 40 and not scaled to
    // 80.
    const Case cases[] = {
        {R"(<svg xmlns="http://www.w3.org/2000/svg" width="96" height="48"><g><path d="M0 0"/></g></svg>)",
         96, 48},
        {"\xEF\xBB\xBF<?xml version='1.0'?>\n<!-- made by hand -->\n<!DOCTYPE svg>\n"
         "<svg viewBox='0, 0, 20.5, 10'><![CDATA[ <not a tag> ]]><text>a &amp; b</text></svg>\n",
         20.5f, 10},
        {R"(<svg width="24px" viewBox="0 0 12 40" data-slice="4"/>)", 24, 40},
    };
    for (const auto& c : cases) {
        SvgSize size = SvgCheck::Check(c.text, "s.svg");
        // Exact comparison works because 20.5 and the whole numbers have exact float values.
        EXPECT_EQ(size.width, c.width) << c.text;
        EXPECT_EQ(size.height, c.height) << c.text;
    }
}

TEST(SvgCheck, RefusesBrokenPicturesNamingLineAndPlace) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"", "s.svg: line 1: has no <svg> element"},
        {R"(<svg width="9" height="9"><g><path d="M0)", "line 1: field 'd': the value is not closed"},
        {"<svg width=\"9\" height=\"9\">\n<g>\n</svg>", "line 3: field 'svg': </svg> closes <g>"},
        {R"(<svg width="9" height="9"><g>)", "<g> is not closed"},
        {R"(<svg width=9 height="9"/>)", "field 'width': the value must be quoted"},
        {R"(<svg width="9"height="9"/>)", "attributes must be separated by spaces"},
        {R"(<svg width="9" width="9"/>)", "field 'width': is given twice"},
        {R"(<svg/>)", "needs width and height or a viewBox"},
        {R"(<svg width="0" height="9"/>)", "field 'width': must be a positive number"},
        {R"(<svg width="50%" height="9"/>)", "field 'width': must be a positive number"},
        {R"(<svg viewBox="0 0 9"/>)", "field 'viewBox': must be four numbers"},
        {R"(<html width="9" height="9"/>)", "the root element must be <svg>"},
        {R"(<svg width="9" height="9"/><svg width="9" height="9"/>)", "a second root element"},
        {R"(junk<svg width="9" height="9"/>)", "text outside the <svg> element"},
        {R"(<svg width="9" height="9"><!-- open)", "a comment is not closed"},
    };
    for (const auto& c : cases) {
        try {
            SvgCheck::Check(c.text, "s.svg");
            // Records the failure and goes on, so one accepted picture does not hide the results
            // of the cases after it.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << c.text << "\n"
                                                                                 << e.what();
        }
    }
}

}  // namespace
}  // namespace sky
