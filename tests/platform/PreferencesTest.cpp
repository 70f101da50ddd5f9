/*
 * Puts the preference store through writes, removals, damage and a kill, and checks what it serves
 * from memory apart from what its file holds. Most tests write inside a scope, let its end close
 * the store, then open the same path again and compare entries. Where the moment of commit
 * matters, a second SQLite connection looks at the file while the store is still open.
 * Acknowledgement is judged by numbers: LastWrite counts the writes made, Durable says up to which
 * one they are committed. Several tests run with the writer thread and again without it, since
 * both paths must give the same result.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <limits>
#include <string>
#include <vector>

#include "platform/PreferencesFixture.h"

namespace sky::testing {
namespace {

TEST_F(PreferencesTest, ValuesOfEveryTypeSurviveReopeningBitExact) {
    // Keys must stay distinct, as the entry count is compared later; "Mode" and "mode" differ only
    // by case. The explicit length 3 keeps the bytes after the NUL, which a plain C string would
    // cut off.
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
    // All() has to return entries in byte order of their keys, so the expected list is sorted the
    // same way: "Money" before "denormal", and the key starting with \xc3 last.
    std::vector<Entry> sorted = written;
    std::sort(sorted.begin(), sorted.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
    for (const WriteMode& mode : kWriteModes) {
        SCOPED_TRACE(mode.name);
        // Neither folder above the file exists yet, so opening the store has to create both. Each
        // mode gets its own path and starts empty.
        const fs::path nested = dir_ / mode.name / "b" / "prefs.sqlite";
        {
            // No Flush is called here: the values reach the file by the end of this scope at the
            // latest, when the store closes.
            Preferences prefs(nested, QuickOptions(mode.writerThread));
            for (const Entry& e : written) Store(prefs, e);
            // Served from memory at once, before anything reached the file.
            for (const Entry& e : written) ExpectSame(e, ReadBack(prefs, e.key, e.type));
        }
        const Preferences reopened(nested);
        const std::vector<Entry> all = reopened.All();
        ASSERT_EQ(all.size(), sorted.size());
        for (std::size_t i = 0; i < sorted.size(); ++i) {
            ExpectSame(sorted[i], all[i]);
            ExpectSame(sorted[i], ReadBack(reopened, sorted[i].key, sorted[i].type));
        }
    }
    EXPECT_TRUE(logLines_.empty());
}

TEST_F(PreferencesTest, ReadsOfAnotherTypeGiveTheDefaultAndTheLatestWriteWins) {
    Preferences prefs(File());
    EXPECT_FALSE(prefs.HasKey("k"));
    // One key changes type with each step. The closing 0 shows that a stored zero is told apart
    // from an absent value, which would give -1.
    for (const Entry& e :
         {IntEntry("k", 7), FloatEntry("k", 1.5f), StringEntry("k", "x"), IntEntry("k", 0)}) {
        Store(prefs, e);
        SCOPED_TRACE(static_cast<int>(e.type));
        EXPECT_TRUE(prefs.HasKey("k"));
        EXPECT_EQ(prefs.GetInt("k", -1), e.type == Type::Int ? e.intValue : -1);
        EXPECT_EQ(prefs.GetFloat("k", -2.5f), e.type == Type::Float ? e.floatValue : -2.5f);
        EXPECT_EQ(prefs.GetString("k", "d"), e.type == Type::String ? e.stringValue : "d");
        ASSERT_EQ(prefs.All().size(), 1u);
        // ExpectSame also compares the value fields the type does not use, so the 7 of the first
        // write may not linger in the float entry that follows.
        ExpectSame(e, prefs.All()[0]);
    }
    EXPECT_EQ(prefs.GetInt("K", -1), -1);  // keys are exact, letter case included
}

// Removals share batches with writes: the order inside a batch, and across batches, must hold.
TEST_F(PreferencesTest, RemovalsAndWritesLandInTheOrderMade) {
    struct Case {
        const char* name;
        std::function<void(Preferences&)> steps;
        std::vector<std::string> left;
    };
    const Case cases[] = {
        {"remove one key",
         [](Preferences& p) { p.SetInt("a", 1), p.SetInt("b", 1), p.DeleteKey("b"); },
         {"a"}},
        {"remove then write again",
         [](Preferences& p) { p.SetInt("a", 1), p.DeleteKey("a"), p.SetInt("a", 2); },
         {"a"}},
        {"clear then write in one batch",
         [](Preferences& p) { p.SetInt("a", 1), p.DeleteAll(), p.SetInt("b", 2); },
         {"b"}},
        {"clear a stored key, then write",
         [](Preferences& p) {
             p.SetInt("a", 1);
             // Commits "a" first, so DeleteAll has to remove a row from the file. In the case
             // before, "a" may still be waiting in memory.
             ASSERT_TRUE(p.Flush(5s));
             p.DeleteAll();
             p.SetInt("b", 2);
         },
         {"b"}},
        {"remove a key never written", [](Preferences& p) { p.DeleteKey("never"); }, {}},
    };
    for (const WriteMode& mode : kWriteModes) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(mode.name) + ": " + c.name);
            fs::remove(File());
            std::vector<std::string> inMemory;
            {
                Preferences prefs(File(), QuickOptions(mode.writerThread));
                c.steps(prefs);
                // Memory is listed before the store closes and the file after it, so a removal
                // applied to only one of them shows up.
                for (const Entry& e : prefs.All()) inMemory.push_back(e.key);
            }
            std::vector<std::string> onDisk;
            for (const Entry& e : Preferences(File()).All()) onDisk.push_back(e.key);
            EXPECT_EQ(inMemory, c.left);
            EXPECT_EQ(onDisk, c.left);
        }
    }
}

// Committed keys and batches hand their storage on to later writes of other keys and types: nothing of
// an earlier key's value may come along.
TEST_F(PreferencesTest, WritesAfterCommitsCarryNothingOfEarlierKeys) {
    const std::string longKey(40, 'k'), longText(100, 't');
    // The rounds reuse keys under other types: the long key goes from string to int, "f" from
    // float to string, "b" from int to empty string. The long texts are meant to outgrow a
    // string's inline buffer, so leftovers would have room to hide.
    const std::vector<std::vector<Entry>> rounds = {
        {StringEntry(longKey, longText), FloatEntry("f", 2.5f)},
        {IntEntry("b", 3), IntEntry(longKey, 9)},
        {StringEntry("f", "s"), FloatEntry("c", -1.0f), StringEntry("b", "")},
    };
    const std::vector<Entry> expected = {IntEntry("b", 0), FloatEntry("c", -1.0f), StringEntry("f", "s"),
                                         IntEntry(longKey, 9)};
    for (const WriteMode& mode : kWriteModes) {
        SCOPED_TRACE(mode.name);
        fs::remove(File());
        {
            Preferences prefs(File(), QuickOptions(mode.writerThread));
            for (const auto& round : rounds) {
                for (const Entry& e : round) Store(prefs, e);
                // Each round must be committed before the next begins; otherwise the rounds could
                // merge into one batch and no storage would be handed on.
                ASSERT_TRUE(prefs.Flush(5s));
            }
            // The removal and the new write share a key and may share a batch. What stays must be
            // int 0, neither the earlier 3 nor the empty string.
            prefs.DeleteKey("b");
            prefs.SetInt("b", 0);
        }
        const std::vector<Entry> stored = Preferences(File()).All();
        ASSERT_EQ(stored.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) ExpectSame(expected[i], stored[i]);
    }
}

// Without a worker thread nothing reaches the file until the frame loop pumps; then it is durable.
TEST_F(PreferencesTest, PumpedWritesAreAcknowledgedOnlyOnceCommitted) {
    Preferences prefs(File(), QuickOptions(false));
    prefs.SetInt("Money", 5);
    prefs.SetInt("Money", 6);
    EXPECT_EQ(prefs.LastWrite(), 2u);
    EXPECT_EQ(prefs.Durable(), 0u);
    EXPECT_EQ(prefs.Pending(), 1u);  // the latest value of a key is all that is kept
    // Even the table is created only with the first commit, so Text returns SQLite's error message
    // instead of a count.
    EXPECT_EQ(OtherConnection(File()).Text("SELECT count(*) FROM prefs"), "no such table: prefs");
    prefs.Pump();
    // Durable goes from 0 to 2 though a single row is written: write 2 replaced write 1, so
    // committing it settles both numbers.
    EXPECT_EQ(prefs.Durable(), 2u);
    EXPECT_EQ(prefs.Pending(), 0u);
    EXPECT_EQ(OtherConnection(File()).Text("SELECT value FROM prefs WHERE key = 'Money'"), "6");
}

TEST_F(PreferencesTest, ThreadedWritesAreAcknowledgedOnceCommitted) {
    Preferences prefs(File(), QuickOptions(true));
    for (int i = 1; i <= 50; ++i) prefs.SetInt("Money", i);
    // The 5 s is an upper limit, not a delay. Flush must succeed before the file is read, as the
    // thread commits in its own time.
    ASSERT_TRUE(prefs.Flush(5s));
    EXPECT_EQ(prefs.Durable(), prefs.LastWrite());
    EXPECT_EQ(OtherConnection(File()).Text("SELECT value FROM prefs WHERE key = 'Money'"), "50");
    EXPECT_TRUE(prefs.Problem().empty());
}

// Each damage function gets the store's path in an empty folder and leaves something there that
// the store cannot use.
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
         // A valid SQLite file, but with another program's table: it must be kept aside too, not
         // written into.
         OtherConnection(file).Exec("CREATE TABLE scores (name TEXT, points INTEGER)");
     }},
    {"our store with a smashed page",
     [](const fs::path& file) {
         {
             // 200 values of 200 bytes make at least 40,000 bytes, well past the part overwritten
             // below. The inner scope closes the store so that the main file holds them.
             Preferences prefs(file);
             for (int i = 0; i < 200; ++i) prefs.SetString("key" + std::to_string(i), std::string(200, 'v'));
         }
         std::string bytes = ReadFile(file);
         ASSERT_GT(bytes.size(), 4u * 4096);
         // Overwrites bytes 8192 to 12287. The SQLite header at the start stays valid, so the file
         // still looks like a database and the damage lies deeper.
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
        // Taken before the store opens the path. A folder gives "", which skips the byte
        // comparison below.
        const std::string damagedBytes = fs::is_regular_file(File()) ? ReadFile(File()) : "";
        const bool hadWal = fs::exists(File().string() + "-wal");
        {
            Preferences prefs(File());
            // "key0" was in the smashed store: the replacement starts empty and salvages nothing.
            EXPECT_FALSE(prefs.HasKey("key0"));
            EXPECT_EQ(prefs.Problem(), "");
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
        // The trailing space matters: the aside path begins with the store's path, so without it
        // the aside name alone would satisfy this check.
        EXPECT_NE(logLines_[0].find(File().string() + " "), std::string::npos) << logLines_[0];
        EXPECT_NE(logLines_[0].find(aside[0].string()), std::string::npos) << logLines_[0];
        EXPECT_EQ(Preferences(File()).GetInt("Money"), 5);
        EXPECT_EQ(logLines_.size(), 1u);
    }
}

// Reads one whole int from the pipe, going on after short reads. Returns false at end of file or
// on an error, and may then have changed part of value, so callers must not use it.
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

// Writes without end and reports each write once the store acknowledges it; keeps at most a few
// dozen unacknowledged, so batches stay small and the kill lands among them.
[[noreturn]] void RunWriterChild(const fs::path& file, int reportFd) {
    Preferences prefs(file);
    // The 0 at the front is a filler that lets write i sit at index i.
    std::vector<std::uint64_t> seqs{0};  // seqs[i]: sequence number of write i
    int reported = 0;
    auto reportAcknowledged = [&] {
        prefs.Pump();  // builds without threads commit here, as a frame would
        // Sequence numbers grow with the writes, so the loop can stop at the first one not yet
        // durable. The size check keeps it from reading past the last write.
        while (reported + 1 < static_cast<int>(seqs.size()) && seqs[reported + 1] <= prefs.Durable()) {
            ++reported;
            if (write(reportFd, &reported, sizeof reported) != sizeof reported) _exit(3);
        }
    };
    for (int i = 1;; ++i) {
        Store(prefs, BurstEntry(i));
        seqs.push_back(prefs.LastWrite());
        reportAcknowledged();
        // At i = 33 with nothing reported, the child waits here until write 1 is acknowledged.
        while (i - reported > 32) {
            usleep(100);
            reportAcknowledged();
        }
    }
}

TEST_F(PreferencesTest, KillDuringWriteBurstKeepsEveryAcknowledgedWriteAndAnIntactStore) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        // Does not return, so the child cannot run on into the parent's checks.
        RunWriterChild(File(), fds[1]);
    }
    // The parent's copy of the write end must go, or the reads below would not see end of file
    // once the child is dead.
    close(fds[1]);
    int lastAcknowledged = 0;
    // Reading goes on after the kill until the pipe is empty: reports already sent were
    // acknowledged too, so those writes must survive as well.
    for (int report = 0; ReadReport(fds[0], report);) {
        lastAcknowledged = report;
        if (report == 300) kill(child, SIGKILL);
    }
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "writer exited early, status " << status;
    ASSERT_GE(lastAcknowledged, 300);

    // Reopening replays the WAL the killed writer left behind.
    const Preferences prefs(File());
    // A killed writer's store is not damaged: opening it must log nothing and move nothing aside.
    EXPECT_TRUE(logLines_.empty());
    EXPECT_EQ(IntegrityOf(File()), "ok");
    // Batches land whole and in order: what is stored is writes 1..n, n at least the last acknowledged.
    const std::size_t stored = prefs.All().size();
    // More may be stored than reported, as the kill can fall between a commit and its report.
    EXPECT_GE(stored, static_cast<std::size_t>(lastAcknowledged));
    // Checking every number up to the count rules out gaps: with 1 to 4 and 6 stored, the count is
    // 5 and reading "n5" gives "<absent>" instead of "5".
    for (int i = 1; i <= static_cast<int>(stored); ++i) {
        const Entry expected = BurstEntry(i);
        ExpectSame(expected, ReadBack(prefs, expected.key, expected.type));
    }
}

}  // namespace
}  // namespace sky::testing
