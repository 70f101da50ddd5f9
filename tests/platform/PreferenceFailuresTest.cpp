// The store when its file cannot be written, cannot be read, is locked or the disk is full: nothing is
// moved aside or lost, no call stalls, and a write that is not stored never looks stored.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <memory>
#include <string>

#include "platform/PreferencesFixture.h"

namespace sky::testing {
namespace {

bool RunningAsRoot() {
    return geteuid() == 0;
}

// A healthy store holding Money = 750, closed.
void SeedStore(const fs::path& file) {
    Preferences prefs(file);
    prefs.SetInt("Money", 750);
}

// What every store that cannot write must do: serve what it read, keep this session's writes in
// memory, never acknowledge them, and say why.
void ExpectNothingIsStored(Preferences& prefs, int moneyRead, const std::string& problemWords) {
    EXPECT_EQ(prefs.GetInt("Money", -1), moneyRead);
    EXPECT_NE(prefs.Problem().find(problemWords), std::string::npos) << prefs.Problem();
    EXPECT_NE(prefs.Problem().find(prefs.File().string()), std::string::npos) << prefs.Problem();
    prefs.SetInt("Money", 751);
    prefs.Pump();
    EXPECT_EQ(prefs.GetInt("Money", -1), 751);
    EXPECT_LT(prefs.Durable(), prefs.LastWrite());
    EXPECT_GT(prefs.Pending(), 0u);
    EXPECT_FALSE(prefs.Flush(20ms));
}

struct UnwritableCase {
    const char* name;
    std::function<void(const fs::path& dir, const fs::path& file)> setUp;  // as the unprivileged user
    int moneyRead;                                                         // -1: the file cannot even be read
    const char* problemWords;
    bool needsRoot = false;  // the set-up needs files of another user
};

const UnwritableCase kUnwritableCases[] = {
    {"the file is read-only (chmod 444)",
     [](const fs::path&, const fs::path& file) { chmod(file.c_str(), 0444); }, 750, "read-only"},
    {"the folder is read-only", [](const fs::path& dir, const fs::path&) { chmod(dir.c_str(), 0555); }, 750,
     "cannot be written"},
    {"a fresh store in a read-only folder",
     [](const fs::path& dir, const fs::path& file) {
         fs::remove(file);
         chmod(dir.c_str(), 0555);
     },
     -1, "cannot be opened"},
    {"-wal and -shm belong to another user", [](const fs::path&, const fs::path&) {}, 750,
     "cannot be written", true},
};

// A healthy store we may not write is kept exactly as it is, never called damaged.
TEST_F(PreferencesTest, UnwritableStoreIsKeptAndWritesNeverLookStored) {
    for (const UnwritableCase& c : kUnwritableCases) {
        SCOPED_TRACE(c.name);
        if (c.needsRoot && !RunningAsRoot()) continue;
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        SeedStore(File());
        // Another program (run as root) holds the store open, so its -wal and -shm stay, root's own.
        std::unique_ptr<OtherConnection> holder;
        if (c.needsRoot) {
            holder = std::make_unique<OtherConnection>(File());
            ASSERT_EQ(holder->Text("SELECT value FROM prefs"), "750");
        }
        const std::string before = ReadFile(File());
        AsUnprivilegedUser(dir_, [&] {
            c.setUp(dir_, File());
            Preferences prefs(File(), QuickOptions());
            ExpectNothingIsStored(prefs, c.moneyRead, c.problemWords);
        });
        holder.reset();
        EXPECT_TRUE(AsideFiles().empty());
        if (c.moneyRead != -1) {
            EXPECT_TRUE(ReadFile(File()) == before) << "the store was changed";
            EXPECT_EQ(Preferences(File()).GetInt("Money"), 750);
        }
    }
}

TEST_F(PreferencesTest, DataFolderThatIsAFileIsLeftAsItIs) {
    const fs::path notAFolder = dir_ / "data";
    WriteFile(notAFolder, "my notes");
    Preferences prefs(notAFolder / "prefs.sqlite", QuickOptions());
    ExpectNothingIsStored(prefs, -1, "cannot make its folder " + notAFolder.string());
    EXPECT_EQ(ReadFile(notAFolder), "my notes");
    ASSERT_EQ(logLines_.size(), 1u);
    EXPECT_EQ(logLines_[0], prefs.Problem());
}

// Bytes 18 and 19 of the header are the file format versions needed to write and to read.
TEST_F(PreferencesTest, FileFormatNewerThanOursIsKeptAndNotWritten) {
    struct Case {
        const char* name;
        std::size_t offset;
        int moneyRead;
        const char* problemWords;
    };
    const Case cases[] = {
        {"write version 3", 18, 750, "read-only"},
        {"read version 3", 19, -1, "newer file format"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        SeedStore(File());
        std::string bytes = ReadFile(File());
        bytes[c.offset] = 3;
        WriteFile(File(), bytes);
        {
            Preferences prefs(File(), QuickOptions());
            ExpectNothingIsStored(prefs, c.moneyRead, c.problemWords);
        }
        EXPECT_TRUE(ReadFile(File()) == bytes) << "the store was changed";
        EXPECT_TRUE(AsideFiles().empty());
    }
}

// Another program holds an exclusive lock through the start: the store gives up on the file after
// its open wait, leaves it alone and runs on memory.
TEST_F(PreferencesTest, StoreLockedThroughTheStartIsLeftAlone) {
    SeedStore(File());
    auto other = std::make_unique<OtherConnection>(File());
    ASSERT_EQ(other->Exec("PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; "
                          "UPDATE prefs SET value = 9 WHERE key = 'Money'"),
              "");
    {
        Preferences prefs(File(), QuickOptions());
        ExpectNothingIsStored(prefs, -1, "locked by another program");
    }
    other.reset();  // an exclusive locking mode holds the lock until the connection closes
    EXPECT_TRUE(AsideFiles().empty());
    EXPECT_EQ(Preferences(File()).GetInt("Money"), 750);
}

// A lock taken while the game runs: setters return at once, the writes wait, are retried and land
// when the lock goes; a long wait is reported.
TEST_F(PreferencesTest, WritesWaitOutAnotherProgramsLockAndLandAfterIt) {
    for (const WriteMode& mode : kWriteModes) {
        SCOPED_TRACE(mode.name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        SeedStore(File());
        Preferences prefs(File(), QuickOptions(mode.writerThread));
        OtherConnection other(File());
        ASSERT_EQ(other.Exec("BEGIN IMMEDIATE; UPDATE prefs SET value = 9 WHERE key = 'Audio'"), "");
        for (int i = 1; i <= 3; ++i) {
            prefs.SetInt("Money", 750 + i);
            prefs.Pump();
        }
        EXPECT_FALSE(prefs.Flush(100ms));  // longer than the lock report delay
        EXPECT_EQ(prefs.GetInt("Money"), 753);
        EXPECT_LT(prefs.Durable(), prefs.LastWrite());
        EXPECT_NE(prefs.Problem().find("locked by another program"), std::string::npos) << prefs.Problem();
        EXPECT_EQ(other.Exec("COMMIT"), "");
        ASSERT_TRUE(prefs.Flush(5s));
        EXPECT_EQ(prefs.Durable(), prefs.LastWrite());
        EXPECT_EQ(prefs.Problem(), "");
        EXPECT_EQ(other.Text("SELECT value FROM prefs WHERE key = 'Money'"), "753");
    }
}

// A full disk (here: a file size limit) fails commits; they stay pending and land when there is room.
TEST_F(PreferencesTest, FullDiskKeepsWritesPendingUntilThereIsRoom) {
    for (const WriteMode& mode : kWriteModes) {
        SCOPED_TRACE(mode.name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        InChildProcess([&] {
            signal(SIGXFSZ, SIG_IGN);
            rlimit limit{.rlim_cur = 0, .rlim_max = RLIM_INFINITY};
            ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
            Preferences prefs(File(), QuickOptions(mode.writerThread));
            EXPECT_EQ(prefs.Problem(), "");  // nothing failed yet: an empty store needs no room
            prefs.SetInt("Money", 5);
            EXPECT_FALSE(prefs.Flush(50ms));
            EXPECT_NE(prefs.Problem(), "");
            EXPECT_EQ(prefs.GetInt("Money"), 5);
            EXPECT_EQ(prefs.Durable(), 0u);
            limit.rlim_cur = RLIM_INFINITY;
            ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
            ASSERT_TRUE(prefs.Flush(5s));
            EXPECT_EQ(prefs.Problem(), "");
        });
        EXPECT_EQ(Preferences(File()).GetInt("Money"), 5);
    }
}

}  // namespace
}  // namespace sky::testing
