#pragma once
// The SQLite file behind the preference store: opening it (moving a damaged file aside), reading every
// key once, and committing batches of changes. Used by one thread at a time.

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/PreferenceTypes.h"

struct sqlite3;
struct sqlite3_stmt;

namespace sky {

class PreferenceFile {
  public:
    /// Changes committed as one transaction: every key is removed first if `clearAll`, then each key
    /// of `keys` is written (a value) or removed (no value).
    struct Changes {
        bool clearAll = false;
        using Keys = std::map<std::string, std::optional<PreferenceEntry>, std::less<>>;
        Keys keys;
    };

    enum class Outcome {
        Stored,  ///< committed and synced: survives a crash of the process or the machine
        Busy,    ///< another connection holds the lock; nothing was changed, try again later
        Failed,  ///< nothing was changed (disk full, I/O error, read-only); the error says why
    };

    /// What opening found.
    struct Opening {
        std::unique_ptr<PreferenceFile> file;  ///< null: nothing can be stored this session
        std::vector<PreferenceEntry> entries;  ///< every stored key; empty when nothing could be read
        std::string problem;                   ///< why nothing can be stored; "" when `file` is set
    };

    /// Opens `path`, creating its folders if needed; never throws. A damaged file (not a database,
    /// failed integrity check, foreign or unknown schema) is moved aside to
    /// "<path>.corrupt-<unix seconds>" with its -wal/-shm, one log line names both paths, and a fresh
    /// store takes its place. Anything else that stops writing -- a read-only file, folder or -wal/-shm,
    /// a lock held longer than `busy`, a file format newer than this build reads -- leaves every file
    /// as it is: the opening carries what could be read and the problem, and no file.
    static Opening Open(const std::filesystem::path& path, std::chrono::milliseconds busy);

    ~PreferenceFile();
    PreferenceFile(const PreferenceFile&) = delete;
    PreferenceFile& operator=(const PreferenceFile&) = delete;

    /// How long one commit waits for another connection's lock (0: not at all).
    void SetBusyTimeout(std::chrono::milliseconds busy);
    /// Commits `changes` in one transaction; on failure `error` holds what went wrong.
    Outcome Commit(const Changes& changes, std::string& error);

  private:
    enum class Verdict {
        Usable,      ///< ours, readable and writable (or only locked right now)
        ReadOnly,    ///< ours and read, but writes are refused
        Damaged,     ///< to be moved aside
        Unreadable,  ///< cannot be read through SQLite's shared memory (read-only folder or -shm)
        Unusable,    ///< left alone unread: locked, or a newer format
    };

    explicit PreferenceFile(std::filesystem::path path);
    static Opening OpenOnce(const std::filesystem::path& path, std::chrono::milliseconds busy, bool& damaged);
    Verdict Inspect(std::chrono::milliseconds busy, std::vector<PreferenceEntry>& entries, std::string& why);
    Verdict InspectContent(std::vector<PreferenceEntry>& entries, std::string& why);
    Verdict ProbeWriting(std::string& why);
    int Query(const char* sql, std::string& text) const;
    Verdict SchemaVerdict(std::string& why);
    int ReadAll(std::vector<PreferenceEntry>& entries);
    bool SwitchToWal(int& rc);
    int Prepare();
    int Apply(const Changes& changes);
    int Step(sqlite3_stmt* stmt);
    void ForgetStatements();
    std::string Message() const;

    std::filesystem::path path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* remove_ = nullptr;
    bool ready_ = false;  // WAL mode, the table and its marks are in place
};

}  // namespace sky
