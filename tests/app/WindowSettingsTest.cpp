// The window's settings file: the shipped file reads whole, and each kind of bad value stops start-up
// with one message naming the file and the field.

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "app/WindowSettings.h"
#include "platform/ContentError.h"

namespace sky {
namespace {
using nlohmann::json;

// Feeds JSON documents to WindowSettings::Parse and checks the settings or the error that comes
// out. The shipped file is held to relations between its values, a partial document to the
// defaults, and bad documents to a ContentError that names the file and the field.
TEST(WindowSettingsTest, TheShippedFileReadsWhole) {
    std::ifstream in(std::string(SKY_SOURCE_ASSETS) + "/settings/window.json");
    WindowSettings s = WindowSettings::Parse(json::parse(in));
    // Cross-multiplied to stay in whole numbers: the widest shape is 9:16, and the next check says
    // that tallestH / tallestW is greater than aspectH / aspectW.
    EXPECT_EQ(s.aspectW * 16, s.aspectH * 9);
    EXPECT_GT(s.tallestH * s.aspectW, s.aspectH * s.tallestW) << "taller phones get the whole screen";
    EXPECT_FALSE(s.pauseOperation.empty());
    EXPECT_FALSE(s.looks.particle.empty());
    EXPECT_GT(s.sprites.upload, 0);
    EXPECT_GT(s.textPrepare, 0);
}

TEST(WindowSettingsTest, AbsentFieldsKeepTheirDefaultsAndTheTallestShapeFollowsTheWidest) {
    WindowSettings s = WindowSettings::Parse(json::parse(R"({"aspect": [3, 4]})"));
    EXPECT_EQ(s.tallestW, 3);
    EXPECT_EQ(s.tallestH, 4);
    EXPECT_EQ(s.title, WindowSettings{}.title);
}

TEST(WindowSettingsTest, BadValuesNameTheFileAndTheField) {
    struct Case {
        const char* document;
        const char* field;
    };
    // A field can fail by type, by length, by range or against another field: [16, 9] as the
    // tallest shape is less tall than [9, 16]. A name such as 'musik' is refused too, so that it
    // cannot pass unnoticed while a default stays in force.
    for (Case c : {
             Case{R"({"title": 7})", "'title'"},
             Case{R"({"aspect": [9, "16"]})", "'aspect'"},
             Case{R"({"aspect": [9, 0]})", "'aspect'"},
             Case{R"({"aspect": [9]})", "'aspect'"},
             Case{R"({"aspect": [9, 16], "tallestAspect": [16, 9]})", "'tallestAspect'"},
             Case{R"({"looks": []})", "'looks'"},
             Case{R"({"looks": {"selection": [1, 1, 2, 1]}})", "'looks.selection'"},
             Case{R"({"looks": {"sliderKnb": "knob"}})", "'looks.sliderKnb'"},
             Case{R"({"sprites": {"uploadMsPerFrame": -1}})", "'sprites.uploadMsPerFrame'"},
             Case{R"({"texts": {"prepareMsPerFrame": "1"}})", "'texts.prepareMsPerFrame'"},
             Case{R"({"texts": {"uploadMsPerFrame": 1}})", "'texts.uploadMsPerFrame'"},
             Case{R"({"musik": "theme"})", "'musik'"},
         }) {
        try {
            WindowSettings::Parse(json::parse(c.document));
            // Reached only when Parse returned without throwing.
            ADD_FAILURE() << c.document << " was taken";
        } catch (const ContentError& e) {
            std::string message = e.what();
            // rfind with position 0 matches at the very start only, so the message has to begin
            // with the file's name.
            EXPECT_EQ(message.rfind("settings/window.json: field ", 0), 0u) << message;
            EXPECT_NE(message.find(c.field), std::string::npos) << message;
        }
    }
    // With an array at the top there is no field to name, so only the type of the error is
    // checked.
    EXPECT_THROW(WindowSettings::Parse(json::array()), ContentError);
}

}  // namespace
}  // namespace sky
