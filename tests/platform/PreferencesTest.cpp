#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/Preferences.h"

namespace sky {
namespace {

namespace fs = std::filesystem;
using Type = Preferences::Type;
using Entry = Preferences::Entry;

Entry IntEntry(std::string key, int value) {
    return {.key = std::move(key), .type = Type::Int, .intValue = value};
}
Entry FloatEntry(std::string key, float value) {
    return {.key = std::move(key), .type = Type::Float, .floatValue = value};
}
Entry StringEntry(std::string key, std::string value) {
    return {.key = std::move(key), .type = Type::String, .stringValue = std::move(value)};
}

void Store(Preferences& prefs, const Entry& e) {
    if (e.type == Type::Int) prefs.SetInt(e.key, e.intValue);
    if (e.type == Type::Float) prefs.SetFloat(e.key, e.floatValue);
    if (e.type == Type::String) prefs.SetString(e.key, e.stringValue);
}

// Floats compare by bits: NaN payloads and -0 must come back as written.
void ExpectSame(const Entry& expected, const Entry& actual) {
    EXPECT_EQ(expected.key, actual.key);
    EXPECT_EQ(expected.type, actual.type) << expected.key;
    EXPECT_EQ(expected.intValue, actual.intValue) << expected.key;
    EXPECT_EQ(std::bit_cast<std::uint32_t>(expected.floatValue),
              std::bit_cast<std::uint32_t>(actual.floatValue))
        << expected.key;
    EXPECT_EQ(expected.stringValue, actual.stringValue) << expected.key;
}

// Reads the key back through the typed getters, with a default that no stored value uses.
Entry ReadBack(const Preferences& prefs, const std::string& key, Type type) {
    Entry e{.key = key, .type = type};
    if (type == Type::Int) e.intValue = prefs.GetInt(key, -424242);
    if (type == Type::Float) e.floatValue = prefs.GetFloat(key, -4.25f);
    if (type == Type::String) e.stringValue = prefs.GetString(key, "<absent>");
    return e;
}

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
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
        fs::remove_all(dir_);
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

TEST_F(PreferencesTest, ValuesOfEveryTypeSurviveReopeningBitExact) {
    const std::vector<Entry> written = {
        IntEntry("Mode", 1),
        IntEntry("mode", INT_MIN),
        IntEntry("Money", INT_MAX),
        FloatEntry("Audio", 0.1f),
        FloatEntry("negativeZero", -0.0f),
        FloatEntry("denormal", std::numeric_limits<float>::denorm_min()),
        FloatEntry("infinity", -std::numeric_limits<float>::infinity()),
        FloatEntry("nanPayload", std::bit_cast<float>(std::uint32_t{0x7fc01234})),
        StringEntry("ResetClickAds", "1/2/2024"),
        StringEntry("empty", ""),
        StringEntry("nul", std::string("a\0b", 3)),
        StringEntry("k'); DROP TABLE prefs; --", "x'); DELETE FROM prefs; --"),
        StringEntry("\xc3\xa9t\xc3\xa9", "\xe2\x9c\x88"),
    };
    const fs::path nested = dir_ / "a" / "b" / "prefs.sqlite";
    {
        Preferences prefs(nested);
        for (const Entry& e : written) Store(prefs, e);
    }
    const Preferences reopened(nested);
    std::vector<Entry> sorted = written;
    std::sort(sorted.begin(), sorted.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
    const std::vector<Entry> all = reopened.All();
    ASSERT_EQ(all.size(), sorted.size());
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        ExpectSame(sorted[i], all[i]);
        ExpectSame(sorted[i], ReadBack(reopened, sorted[i].key, sorted[i].type));
    }
    EXPECT_TRUE(logLines_.empty());
}

TEST_F(PreferencesTest, ReadsOfAnotherTypeGiveTheDefaultAndTheLatestWriteWins) {
    Preferences prefs(File());
    EXPECT_FALSE(prefs.HasKey("k"));
    for (const Entry& e :
         {IntEntry("k", 7), FloatEntry("k", 1.5f), StringEntry("k", "x"), IntEntry("k", 0)}) {
        Store(prefs, e);
        SCOPED_TRACE(static_cast<int>(e.type));
        EXPECT_TRUE(prefs.HasKey("k"));
        EXPECT_EQ(prefs.GetInt("k", -1), e.type == Type::Int ? e.intValue : -1);
        EXPECT_EQ(prefs.GetFloat("k", -2.5f), e.type == Type::Float ? e.floatValue : -2.5f);
        EXPECT_EQ(prefs.GetString("k", "d"), e.type == Type::String ? e.stringValue : "d");
        ASSERT_EQ(prefs.All().size(), 1u);
        ExpectSame(e, prefs.All()[0]);
    }
    EXPECT_EQ(prefs.GetInt("K", -1), -1);  // keys are exact, letter case included
}

TEST_F(PreferencesTest, DeletionsAreDurable) {
    {
        Preferences prefs(File());
        for (const char* key : {"a", "b", "c"}) prefs.SetInt(key, 1);
        prefs.DeleteKey("b");
        prefs.DeleteKey("never-written");
    }
    {
        Preferences prefs(File());
        EXPECT_TRUE(prefs.HasKey("a"));
        EXPECT_FALSE(prefs.HasKey("b"));
        EXPECT_EQ(prefs.GetInt("b", 9), 9);
        EXPECT_EQ(prefs.All().size(), 2u);
        prefs.DeleteAll();
    }
    EXPECT_TRUE(Preferences(File()).All().empty());
}

struct DamageCase {
    const char* name;
    std::function<void(const fs::path& file)> damage;
};

const DamageCase kDamageCases[] = {
    {"garbage bytes with a garbage wal",
     [](const fs::path& file) {
         WriteFile(file, std::string(5000, '\x5a') + "not a database");
         WriteFile(fs::path(file.string() + "-wal"), std::string(100, '\x01'));
     }},
    {"foreign database",
     [](const fs::path& file) {
         sqlite3* db = nullptr;
         sqlite3_open(file.c_str(), &db);
         sqlite3_exec(db, "CREATE TABLE scores (name TEXT, points INTEGER)", nullptr, nullptr, nullptr);
         sqlite3_close(db);
     }},
    {"our store with a smashed page",
     [](const fs::path& file) {
         {
             Preferences prefs(file);
             for (int i = 0; i < 200; ++i) prefs.SetString("key" + std::to_string(i), std::string(200, 'v'));
         }
         std::string bytes = ReadFile(file);
         ASSERT_GT(bytes.size(), 4u * 4096);
         bytes.replace(2 * 4096, 4096, 4096, '\xa5');
         WriteFile(file, bytes);
     }},
    {"a folder where the file should be",
     [](const fs::path& file) { fs::create_directories(file / "inside"); }},
};

TEST_F(PreferencesTest, DamagedStoreIsMovedAsideWithOneLogLineAndReplaced) {
    for (const DamageCase& c : kDamageCases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        logLines_.clear();
        c.damage(File());
        const std::string damagedBytes = fs::is_regular_file(File()) ? ReadFile(File()) : "";
        const bool hadWal = fs::exists(File().string() + "-wal");
        {
            Preferences prefs(File());
            EXPECT_FALSE(prefs.HasKey("key0"));
            prefs.SetInt("Money", 5);
        }
        const std::vector<fs::path> aside = AsideFiles();
        ASSERT_EQ(aside.size(), 1u);
        if (!damagedBytes.empty()) {
            EXPECT_TRUE(ReadFile(aside[0]) == damagedBytes)
                << "the aside file is not the damaged file as found";
        }
        if (hadWal) {
            EXPECT_TRUE(fs::exists(aside[0].string() + "-wal"));
        }
        ASSERT_EQ(logLines_.size(), 1u);
        EXPECT_NE(logLines_[0].find(File().string() + " "), std::string::npos) << logLines_[0];
        EXPECT_NE(logLines_[0].find(aside[0].string()), std::string::npos) << logLines_[0];
        EXPECT_EQ(Preferences(File()).GetInt("Money"), 5);
        EXPECT_EQ(logLines_.size(), 1u);
    }
}

bool ReadReport(int fd, int& value) {
    char* out = reinterpret_cast<char*>(&value);
    std::size_t got = 0;
    while (got < sizeof value) {
        const ssize_t n = read(fd, out + got, sizeof value - got);
        if (n <= 0) return false;
        got += static_cast<std::size_t>(n);
    }
    return true;
}

// Write number i of the burst: the three types in turn, each under its own key.
Entry BurstEntry(int i) {
    const std::string key = "n" + std::to_string(i);
    if (i % 3 == 0) return IntEntry(key, i);
    if (i % 3 == 1) return FloatEntry(key, static_cast<float>(i) / 7.0f);
    return StringEntry(key, std::to_string(i));
}

[[noreturn]] void RunWriterChild(const fs::path& file, int reportFd) {
    try {
        Preferences prefs(file);
        for (int i = 1; i <= 100000; ++i) {
            Store(prefs, BurstEntry(i));
            if (write(reportFd, &i, sizeof i) != sizeof i) _exit(3);
        }
    } catch (...) {
        _exit(2);
    }
    _exit(0);
}

TEST_F(PreferencesTest, KillDuringWriteBurstKeepsEveryFinishedWriteAndAnIntactStore) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        RunWriterChild(File(), fds[1]);
    }
    close(fds[1]);
    int lastFinished = 0;
    for (int report = 0; ReadReport(fds[0], report);) {
        lastFinished = report;
        if (report == 300) kill(child, SIGKILL);
    }
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "writer exited early, status " << status;
    ASSERT_GE(lastFinished, 300);

    // Reopening replays the WAL the killed writer left behind.
    const Preferences prefs(File());
    EXPECT_TRUE(logLines_.empty());
    EXPECT_EQ(IntegrityOf(File()), "ok");
    for (int i = 1; i <= lastFinished; ++i) {
        const Entry expected = BurstEntry(i);
        ExpectSame(expected, ReadBack(prefs, expected.key, expected.type));
    }
    // At most the one write that was in flight may have landed unreported.
    const std::size_t stored = prefs.All().size();
    EXPECT_TRUE(stored == static_cast<std::size_t>(lastFinished) ||
                stored == static_cast<std::size_t>(lastFinished) + 1)
        << stored << " stored, " << lastFinished << " reported";
}

}  // namespace
}  // namespace sky
