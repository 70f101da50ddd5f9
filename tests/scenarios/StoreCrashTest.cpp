// Sessions of the real game killed with SIGKILL at random moments while they write preferences: every
// write the session reported durable must be there afterwards, and the store must stay intact.
// SKY_CRASH_CYCLES sets the number of kills (scripts/soak runs a thousand); SKY_CRASH_SEED repeats a run.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "fixtures/HeadlessSession.h"
#include "platform/Preferences.h"

namespace sky {
namespace {

namespace fs = std::filesystem;

struct Write {
    std::string key;
    int value;
};

int EnvInt(const char* name, int fallback) {
    const char* text = std::getenv(name);
    return text != nullptr && *text != '\0' ? std::atoi(text) : fallback;
}

std::string IntegrityOf(const fs::path& file) {
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr);
        result = sqlite3_step(stmt) == SQLITE_ROW
                     ? reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))
                     : sqlite3_errmsg(db);
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return result;
}

// Unique keys of this cycle and a "counter" that only grows, in runs of writes between frames.
std::vector<Write> MakeWrites(int cycle, int& counter, std::mt19937& random, std::string& script) {
    std::vector<Write> writes;
    script = "frames 1\n";
    const int runs = std::uniform_int_distribution(20, 80)(random);
    for (int run = 0; run < runs; ++run) {
        const int size = std::uniform_int_distribution(1, 6)(random);
        for (int i = 0; i < size; ++i) {
            Write w = random() % 2 == 0
                          ? Write{"counter", ++counter}
                          : Write{"c" + std::to_string(cycle) + "_" + std::to_string(writes.size()),
                                  static_cast<int>(random() % 100000)};
            script += "pref " + w.key + " int " + std::to_string(w.value) + "\n";
            writes.push_back(std::move(w));
        }
        script += "frames " + std::to_string(std::uniform_int_distribution(1, 3)(random)) + "\n";
    }
    script += "seconds 5\n";
    return writes;
}

pid_t StartSession(const fs::path& dir, const fs::path& script, int& out) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    const pid_t child = fork();
    if (child == 0) {
        dup2(fds[1], STDOUT_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDERR_FILENO);
        close(fds[0]);
        execl(SKY_BINARY, SKY_BINARY, "--headless", "--platform", "desktop", "--data-dir", dir.c_str(),
              "--script", script.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    out = fds[0];
    return child;
}

// Runs one session and kills it: right after a random number of acknowledgements (plus a few hundred
// microseconds), or, for one cycle in five, at a random moment of the start before any write.
// Returns how many writes were reported durable, in order.
std::size_t RunAndKill(const fs::path& dir, const fs::path& script, std::size_t writes,
                       std::mt19937& random) {
    int out = -1;
    const pid_t child = StartSession(dir, script, out);
    EXPECT_GT(child, 0);
    FILE* lines = fdopen(out, "r");
    const bool atStart = random() % 5 == 0;
    const std::size_t killAfter = std::uniform_int_distribution<std::size_t>(1, writes)(random);
    if (atStart) {
        usleep(std::uniform_int_distribution(0, 1500000)(random));
        kill(child, SIGKILL);
    }
    std::size_t acknowledged = 0;
    char* line = nullptr;
    std::size_t size = 0;
    while (getline(&line, &size, lines) > 0) {
        if (std::string(line).starts_with("durable ")) ++acknowledged;
        if (!atStart && acknowledged == killAfter) {
            usleep(std::uniform_int_distribution(0, 800)(random));
            kill(child, SIGKILL);
        }
    }
    free(line);
    fclose(lines);
    int status = 0;
    waitpid(child, &status, 0);
    // The last acknowledgements come as the script ends, so a late kill may find the session gone.
    const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    EXPECT_TRUE(killed || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << "status " << status;
    return acknowledged;
}

TEST(StoreCrashTest, KilledSessionsKeepEveryDurableWriteAndAnIntactStore) {
    const unsigned seed =
        static_cast<unsigned>(EnvInt("SKY_CRASH_SEED", static_cast<int>(std::random_device()())));
    const int cycles = EnvInt("SKY_CRASH_CYCLES", 24);
    SCOPED_TRACE("SKY_CRASH_SEED=" + std::to_string(seed));
    std::mt19937 random(seed);
    testing::TempDir dir;
    const fs::path store = dir.path() / "prefs.sqlite";
    std::map<std::string, int> mustHold;  // unique keys: exactly this value
    int counter = 0;
    int counterAcknowledged = 0;  // "counter" holds at least this
    for (int cycle = 0; cycle < cycles && !::testing::Test::HasFailure(); ++cycle) {
        SCOPED_TRACE("cycle " + std::to_string(cycle));
        std::string script;
        const std::vector<Write> writes = MakeWrites(cycle, counter, random, script);
        const fs::path scriptFile = dir.path() / "crash.script";
        std::ofstream(scriptFile) << script;
        const std::size_t acknowledged = RunAndKill(dir.path(), scriptFile, writes.size(), random);
        ASSERT_LE(acknowledged, writes.size());
        for (std::size_t i = 0; i < acknowledged; ++i) {
            if (writes[i].key == "counter") {
                counterAcknowledged = writes[i].value;
            } else {
                mustHold[writes[i].key] = writes[i].value;
            }
        }
        if (fs::exists(store)) {
            ASSERT_EQ(IntegrityOf(store), "ok");
        }
        const Preferences prefs(store);
        ASSERT_EQ(prefs.Problem(), "");
        EXPECT_GE(prefs.GetInt("counter", 0), counterAcknowledged);
        for (const auto& [key, value] : mustHold) ASSERT_EQ(prefs.GetInt(key, -1), value) << key;
    }
}

}  // namespace
}  // namespace sky
