// The player is told, once, when progress cannot be saved, and the game plays on with what it read.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "fixtures/HeadlessSession.h"
#include "platform/Preferences.h"

namespace sky {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// Snapshots at 3 s (the notice is up) and 10 s (it has gone after its 6 s), and one write.
const std::string kScript = "seconds 3\ndump\npref k int 1\nseconds 7\ndump\n";

struct Session {
    int status = -1;
    std::vector<nlohmann::json> snapshots;
    std::vector<std::string> durable;  // keys reported stored for good
};

// Runs the session with the script read from a file beside (not inside) the data folder.
Session RunGame(const fs::path& dataDir, const fs::path& script) {
    const std::string command = std::string(SKY_BINARY) + " --headless --platform desktop --data-dir '" +
                                dataDir.string() + "' --script - < '" + script.string() + "' 2>/dev/null";
    FILE* out = popen(command.c_str(), "r");
    Session session;
    char* line = nullptr;
    std::size_t size = 0;
    while (out != nullptr && getline(&line, &size, out) > 0) {
        const std::string text(line);
        if (text.starts_with("{")) session.snapshots.push_back(nlohmann::json::parse(text));
        if (text.starts_with("durable ")) session.durable.push_back(text.substr(8, text.size() - 9));
    }
    free(line);
    const int raw = out != nullptr ? pclose(out) : -1;
    session.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return session;
}

void SeedMoney(const fs::path& dir) {
    Preferences(dir / "prefs.sqlite").SetInt("Money", 750);
}

// Byte 18 of the header above 2 (a newer writer) makes the store read-only.
void MakeReadOnly(const fs::path& dir) {
    SeedMoney(dir);
    std::fstream file(dir / "prefs.sqlite", std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(18);
    file.put(3);
}

TEST(SaveNoticeTest, ShownOnceWhenNothingCanBeStoredAndNoWriteIsReportedStored) {
    struct Case {
        const char* name;
        void (*setUp)(const fs::path& dir);
        const char* dataDir;  // below the case's folder; "" the folder itself
        const char* notice;
        const char* money;
    };
    const Case cases[] = {
        {"a healthy store", SeedMoney, "", "", "750"},
        {"a store that is read-only", MakeReadOnly, "", "progress cannot be saved", "750"},
        {"a data folder that is a file", [](const fs::path& dir) { std::ofstream(dir / "file") << "x"; },
         "file", "progress cannot be saved", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        c.setUp(dir.path());
        const fs::path script = dir.path() / "notice.script";
        std::ofstream(script) << kScript;
        const Session session = RunGame(dir.path() / c.dataDir, script);
        ASSERT_EQ(session.status, 0);
        ASSERT_EQ(session.snapshots.size(), 2u);
        EXPECT_EQ(session.snapshots[0]["saveNotice"], c.notice);
        EXPECT_EQ(session.snapshots[1]["saveNotice"], "");
        EXPECT_EQ(session.snapshots[1]["texts"]["MoneyTxt"], c.money);
        // A write that cannot be stored is never reported stored.
        EXPECT_EQ(session.durable,
                  std::string(c.notice).empty() ? std::vector<std::string>{"k"} : std::vector<std::string>{});
    }
}

}  // namespace
}  // namespace sky
