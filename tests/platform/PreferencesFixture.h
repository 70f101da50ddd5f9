#pragma once
// Helpers for the preference store tests: typed entries, reading files back, a second SQLite connection
// and running a piece of a test as another user (so permission tests mean something when run as root).

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/Preferences.h"

namespace sky::testing {

namespace fs = std::filesystem;
using Type = Preferences::Type;
using Entry = Preferences::Entry;
using namespace std::chrono_literals;

inline Entry IntEntry(std::string key, int value) {
    return {.key = std::move(key), .type = Type::Int, .intValue = value};
}
inline Entry FloatEntry(std::string key, float value) {
    return {.key = std::move(key), .type = Type::Float, .floatValue = value};
}
inline Entry StringEntry(std::string key, std::string value) {
    return {.key = std::move(key), .type = Type::String, .stringValue = std::move(value)};
}

inline void Store(Preferences& prefs, const Entry& e) {
    if (e.type == Type::Int) prefs.SetInt(e.key, e.intValue);
    if (e.type == Type::Float) prefs.SetFloat(e.key, e.floatValue);
    if (e.type == Type::String) prefs.SetString(e.key, e.stringValue);
}

// Floats compare by bits: NaN payloads and -0 must come back as written.
inline void ExpectSame(const Entry& expected, const Entry& actual) {
    EXPECT_EQ(expected.key, actual.key);
    EXPECT_EQ(expected.type, actual.type) << expected.key;
    EXPECT_EQ(expected.intValue, actual.intValue) << expected.key;
    EXPECT_EQ(std::bit_cast<std::uint32_t>(expected.floatValue),
              std::bit_cast<std::uint32_t>(actual.floatValue))
        << expected.key;
    EXPECT_EQ(expected.stringValue, actual.stringValue) << expected.key;
}

// Reads the key back through the typed getters, with a default that no stored value uses.
inline Entry ReadBack(const Preferences& prefs, const std::string& key, Type type) {
    Entry e{.key = key, .type = type};
    if (type == Type::Int) e.intValue = prefs.GetInt(key, -424242);
    if (type == Type::Float) e.floatValue = prefs.GetFloat(key, -4.25f);
    if (type == Type::String) e.stringValue = prefs.GetString(key, "<absent>");
    return e;
}

inline std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteFile(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

/// A plain SQLite connection of its own, as another program would hold one.
class OtherConnection {
  public:
    explicit OtherConnection(const fs::path& file) { sqlite3_open(file.c_str(), &db_); }
    ~OtherConnection() { sqlite3_close(db_); }
    OtherConnection(const OtherConnection&) = delete;
    OtherConnection& operator=(const OtherConnection&) = delete;
    /// Runs SQL; "" or SQLite's message.
    std::string Exec(const std::string& sql) {
        char* error = nullptr;
        sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error);
        std::string message = error != nullptr ? error : "";
        sqlite3_free(error);
        return message;
    }
    /// First column of the first row, or SQLite's message.
    std::string Text(const std::string& sql) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr);
        std::string result = sqlite3_step(stmt) == SQLITE_ROW
                                 ? reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))
                                 : sqlite3_errmsg(db_);
        sqlite3_finalize(stmt);
        return result;
    }

  private:
    sqlite3* db_ = nullptr;
};

inline std::string IntegrityOf(const fs::path& file) {
    return OtherConnection(file).Text("PRAGMA integrity_check");
}

/// Runs `body` in a child process (for limits and identities the test process must keep); failures
/// inside print as usual and fail the calling test.
inline void InChildProcess(const std::function<void()>& body) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child inherits the test's results so far: only failures of its own count.
        const auto& result = *::testing::UnitTest::GetInstance()->current_test_info()->result();
        const int before = result.total_part_count();
        body();
        bool failed = false;
        for (int i = before; i < result.total_part_count(); ++i)
            failed |= result.GetTestPartResult(i).failed();
        _exit(failed ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child part failed, status " << status;
}

constexpr uid_t kOtherUser = 65534;  // nobody

/// Runs `body` as an unprivileged user: in a child process that drops root, or right here when the
/// tests already run unprivileged (then permission bits bind us anyway). `dir` and its files are
/// handed to that user first; -wal/-shm files keep their owner, as after a run by another user.
inline void AsUnprivilegedUser(const fs::path& dir, const std::function<void()>& body) {
    if (geteuid() != 0) {
        body();
        return;
    }
    ASSERT_EQ(chown(dir.c_str(), kOtherUser, kOtherUser), 0);
    for (const auto& item : fs::recursive_directory_iterator(dir)) {
        const std::string name = item.path().filename().string();
        if (name.ends_with("-wal") || name.ends_with("-shm")) continue;
        ASSERT_EQ(lchown(item.path().c_str(), kOtherUser, kOtherUser), 0);
    }
    InChildProcess([&] {
        if (setgid(kOtherUser) != 0 || setuid(kOtherUser) != 0) _exit(3);
        body();
    });
}

/// A fresh folder per test under the build folder, and the log lines the store writes.
class PreferencesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = std::string(SKY_BUILD_DIR) + "/prefs-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        previousSink_ = Log::SetSink([this](std::string_view line) { logLines_.emplace_back(line); });
    }
    void TearDown() override {
        Log::SetSink(std::move(previousSink_));
        std::error_code ec;
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir_, ec);
    }

    fs::path File() const { return dir_ / "prefs.sqlite"; }

    // Files named "<store>.corrupt-<stamp>" (not their -wal/-shm companions).
    std::vector<fs::path> AsideFiles() const {
        std::vector<fs::path> found;
        for (const auto& item : fs::directory_iterator(dir_)) {
            const std::string name = item.path().filename().string();
            const bool companion = name.ends_with("-wal") || name.ends_with("-shm");
            if (name.starts_with("prefs.sqlite.corrupt-") && !companion) found.push_back(item.path());
        }
        return found;
    }

    fs::path dir_;
    std::vector<std::string> logLines_;
    Log::Sink previousSink_;
};

/// The two ways writes reach the file: a worker thread, or the frame loop's pump.
struct WriteMode {
    const char* name;
    bool writerThread;
};
inline constexpr WriteMode kWriteModes[] = {{"writer thread", true}, {"pumped", false}};

/// Short waits, so tests of locks and retries stay quick.
inline PreferenceOptions QuickOptions(bool writerThread = true) {
    return {.writerThread = writerThread,
            .openBusy = 100ms,
            .writeBusy = 10ms,
            .retry = 10ms,
            .lockReport = 50ms,
            .closeFlush = 200ms};
}

}  // namespace sky::testing
