// The debug log: debug lines are kept in a file, and reach the terminal only when asked for; warnings
// and errors always reach it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "fixtures/HeadlessSession.h"
#include "platform/Log.h"

namespace sky {
namespace {

// A file that was not created reads as an empty string, so it shows up as a mismatch in the
// comparison.
std::string Read(const std::filesystem::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), {}};
}

struct LogCase {
    bool verbose;
    bool debugOnTerminal;
};

TEST(Log, DebugLinesGoToTheFileAndToTheTerminalOnlyWhenVerbose) {
    for (LogCase c : {LogCase{false, false}, LogCase{true, true}}) {
        SCOPED_TRACE(c.verbose);
        testing::TempDir dir;
        std::filesystem::path file = dir.path() / "debug.log";
        Log::ToFile(file, c.verbose);
        ::testing::internal::CaptureStderr();
        Log::Debug("video_loaded");
        Log::Line("Preferences: could not write");
        std::string terminal = ::testing::internal::GetCapturedStderr();
        // The log's target is shared by the whole process. Resetting it here keeps later tests
        // from writing into this folder, which goes away with dir.
        Log::ToFile({}, false);
        EXPECT_EQ(Read(file), "video_loaded\nPreferences: could not write\n");
        EXPECT_EQ(terminal.find("video_loaded") != std::string::npos, c.debugOnTerminal) << terminal;
        EXPECT_NE(terminal.find("Preferences: could not write"), std::string::npos) << terminal;
    }
}

TEST(Log, AnUnwritableFileLeavesWarningsOnTheTerminal) {
    testing::TempDir dir;
    // A regular file stands where the log's folder would have to be, so debug.log cannot be
    // created below it.
    std::ofstream(dir.path() / "plain") << "a file where a folder should be";
    ::testing::internal::CaptureStderr();
    // Capturing has already begun, so a complaint made while the path is being set is caught as
    // well.
    Log::ToFile(dir.path() / "plain" / "debug.log", false);
    Log::Debug("dropped");
    Log::Line("kept");
    std::string terminal = ::testing::internal::GetCapturedStderr();
    Log::ToFile({}, false);
    // With no usable file and verbose off, a debug line has nowhere to go.
    EXPECT_EQ(terminal.find("dropped"), std::string::npos);
    EXPECT_NE(terminal.find("kept"), std::string::npos);
    EXPECT_NE(terminal.find("plain/debug.log"), std::string::npos) << "says once why the file stays empty";
}

}  // namespace
}  // namespace sky
