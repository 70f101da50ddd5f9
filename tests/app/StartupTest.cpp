#include <gtest/gtest.h>

#include <fstream>

#include "fixtures/HeadlessSession.h"

namespace sky {
namespace {

using testing::RunCommand;
using testing::TempDir;

// The mixer and the HTTP library, with the forty-odd libraries behind them, are opened when first
// used: a headless session to the menu plays no sound and opens no connection, so it loads neither.
TEST(Startup, AHeadlessSessionToTheMenuLoadsNeitherTheMixerNorCurl) {
    TempDir dir;
    std::ofstream(dir.path() / "menu.script") << "frames 60\ndump\n";
    // The dynamic loader's trace of every library it opens goes to standard error.
    auto r = RunCommand("LD_DEBUG=files " + std::string(SKY_BINARY) + " --headless --data-dir '" +
                        dir.path().string() + "' --script '" + (dir.path() / "menu.script").string() +
                        "' 2>&1 >/dev/null");
    ASSERT_EQ(r.status, 0) << r.out;
    ASSERT_NE(r.out.find("libSDL2-2.0.so"), std::string::npos) << "no loader trace";
    EXPECT_EQ(r.out.find("libSDL2_mixer"), std::string::npos);
    EXPECT_EQ(r.out.find("libcurl"), std::string::npos);
}

}  // namespace
}  // namespace sky
