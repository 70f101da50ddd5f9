#include "platform/PreferenceFile.h"

#include <sqlite3.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string_view>
#include <system_error>

#include "platform/Log.h"

namespace sky {
namespace {

// std::bit_cast, which the web build's library lacks.
template <typename To, typename From>
To BitCast(const From& from) {
    static_assert(sizeof(To) == sizeof(From));
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}

namespace fs = std::filesystem;
using Type = PreferenceType;

// Marks the file as ours, so a foreign database at the same path is moved aside, never reused.
constexpr int kApplicationId = 0x536b5950;
constexpr int kSchemaVersion = 1;

// SQLite keeps exactly "CREATE TABLE " + this in sqlite_schema; any other schema is treated as damage.
constexpr const char* kTableDefinition =
    "prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL CHECK (type IN (0, 1, 2)), "
    "value ANY NOT NULL) STRICT, WITHOUT ROWID";

constexpr const char* kUpsertSql =
    "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value";
constexpr const char* kDeleteSql = "DELETE FROM prefs WHERE key = ?1";
constexpr const char* kSelectAllSql = "SELECT key, type, value FROM prefs ORDER BY key";

bool Succeeded(int rc) {
    return rc == SQLITE_OK || rc == SQLITE_ROW || rc == SQLITE_DONE;
}

bool IsBusy(int rc) {
    return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
}

bool IsDamage(int rc) {
    return (rc & 0xff) == SQLITE_NOTADB || (rc & 0xff) == SQLITE_CORRUPT;
}

fs::path WithSuffix(const fs::path& file, const std::string& suffix) {
    fs::path result = file;
    result += suffix;
    return result;
}

bool Exists(const fs::path& file) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(file, ec));
}

fs::path FreeAsideName(const fs::path& file) {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const std::string stamp =
        ".corrupt-" + std::to_string(std::chrono::duration_cast<std::chrono::seconds>(now).count());
    fs::path aside = WithSuffix(file, stamp);
    for (int n = 1; Exists(aside) || Exists(WithSuffix(aside, "-wal")); ++n) {
        aside = WithSuffix(file, stamp + "-" + std::to_string(n));
    }
    return aside;
}

// Moves the file and its companions aside; a companion left behind would be replayed into the new store.
fs::path MoveAside(const fs::path& file) {
    const fs::path aside = FreeAsideName(file);
    fs::rename(file, aside);
    for (const char* companion : {"-wal", "-shm"}) {
        const fs::path from = WithSuffix(file, companion);
        if (!Exists(from)) continue;
        std::error_code ec;
        fs::rename(from, WithSuffix(aside, companion), ec);
        if (ec) fs::remove(from);
    }
    return aside;
}

// Binds text without letting an empty view's null pointer turn into SQL NULL.
int BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    const char* data = text.data() != nullptr ? text.data() : "";
    return sqlite3_bind_text64(stmt, index, data, text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

std::string ColumnText(sqlite3_stmt* stmt, int column) {
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    const int size = sqlite3_column_bytes(stmt, column);
    return data != nullptr ? std::string(data, static_cast<std::size_t>(size)) : std::string();
}

PreferenceEntry ColumnEntry(sqlite3_stmt* stmt) {
    PreferenceEntry entry{.key = ColumnText(stmt, 0), .type = static_cast<Type>(sqlite3_column_int(stmt, 1))};
    if (entry.type == Type::Int) entry.intValue = sqlite3_column_int(stmt, 2);
    if (entry.type == Type::Float)
        entry.floatValue = BitCast<float>(static_cast<std::uint32_t>(sqlite3_column_int64(stmt, 2)));
    if (entry.type == Type::String) entry.stringValue = ColumnText(stmt, 2);
    return entry;
}

// Floats go in as their raw bit pattern: a REAL column would turn NaN into NULL and may fold -0 into 0.
void BindValue(sqlite3_stmt* stmt, const PreferenceEntry& entry) {
    sqlite3_bind_int(stmt, 2, static_cast<int>(entry.type));
    if (entry.type == Type::Int) sqlite3_bind_int(stmt, 3, entry.intValue);
    if (entry.type == Type::Float) sqlite3_bind_int64(stmt, 3, BitCast<std::uint32_t>(entry.floatValue));
    if (entry.type == Type::String) BindText(stmt, 3, entry.stringValue);
}

// Byte 19 of the header is the file format version needed to read; SQLite calls a higher one "not a
// database", but it is a store written by a newer build and must be kept.
bool HasNewerFormat(const fs::path& file) {
    constexpr std::string_view kMagic("SQLite format 3\0", 16);
    char header[20] = {};
    std::ifstream in(file, std::ios::binary);
    if (!in.read(header, sizeof header)) return false;
    return std::string_view(header, kMagic.size()) == kMagic && static_cast<unsigned char>(header[19]) > 2;
}

// A file: URI for `file`, with every byte that could mean something in a URI escaped.
std::string FileUri(const fs::path& file, const char* query) {
    std::string uri = "file:";
    for (const unsigned char c : file.string()) {
        if (std::isalnum(c) || std::strchr("/-._~", c) != nullptr) {
            uri += static_cast<char>(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            uri += escaped;
        }
    }
    return uri + "?" + query;
}

int ReadEntries(sqlite3* db, std::vector<PreferenceEntry>& entries) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, kSelectAllSql, -1, &stmt, nullptr);
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) entries.push_back(ColumnEntry(stmt));
    }
    sqlite3_finalize(stmt);
    return rc;
}

// A WAL store can only be read through its -shm, which a read-only folder or another user's -shm
// denies us. With no WAL content left (the last writer closed cleanly) the main file holds every
// value and can be read as it lies; otherwise nothing is read rather than stale values.
std::vector<PreferenceEntry> ReadWithoutSharedMemory(const fs::path& file) {
    std::error_code ec;
    std::vector<PreferenceEntry> entries;
    const fs::path wal = WithSuffix(file, "-wal");
    if (Exists(wal) && fs::file_size(wal, ec) > 0) return entries;
    sqlite3* db = nullptr;
    const int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(FileUri(file, "immutable=1").c_str(), &db, flags, nullptr) == SQLITE_OK &&
        !Succeeded(ReadEntries(db, entries))) {
        entries.clear();
    }
    sqlite3_close_v2(db);
    return entries;
}

}  // namespace

PreferenceFile::PreferenceFile(fs::path path) : path_(std::move(path)) {}

PreferenceFile::~PreferenceFile() {
    ForgetStatements();
    sqlite3_close_v2(db_);
}

PreferenceFile::Opening PreferenceFile::Open(const fs::path& path, std::chrono::milliseconds busy) {
    std::error_code ec;
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    if (ec) {
        return {.problem = path.string() + " cannot make its folder " + path.parent_path().string() + ": " +
                           ec.message()};
    }
    bool damaged = false;
    Opening opening = OpenOnce(path, busy, damaged);
    if (!damaged) return opening;
    try {
        const fs::path aside = MoveAside(path);
        Log::Line("Preferences: " + path.string() + " is damaged (" + opening.problem + "); moved it to " +
                  aside.string() + " and started a fresh store");
    } catch (const fs::filesystem_error& e) {
        return {.problem = path.string() + " is damaged and cannot be moved aside: " + e.code().message()};
    }
    opening = OpenOnce(path, busy, damaged);
    if (damaged)
        opening.problem = path.string() + " is still damaged after a fresh start: " + opening.problem;
    return opening;
}

// One attempt; `damaged` tells the caller to move the file aside (the problem then says why).
PreferenceFile::Opening PreferenceFile::OpenOnce(const fs::path& path, std::chrono::milliseconds busy,
                                                 bool& damaged) {
    std::unique_ptr<PreferenceFile> file(new PreferenceFile(path));
    Opening opening;
    std::string why;
    const Verdict verdict = file->Inspect(busy, opening.entries, why);
    damaged = verdict == Verdict::Damaged;
    if (verdict == Verdict::Unreadable) opening.entries = ReadWithoutSharedMemory(path);
    if (verdict == Verdict::Usable) {
        opening.file = std::move(file);
    } else {
        opening.problem = damaged ? why : path.string() + " " + why;
    }
    return opening;
}

PreferenceFile::Verdict PreferenceFile::Inspect(std::chrono::milliseconds busy,
                                                std::vector<PreferenceEntry>& entries, std::string& why) {
    std::error_code ec;
    if (fs::is_directory(path_, ec)) {
        why = "a folder stands where the file belongs";
        return Verdict::Damaged;
    }
    if (HasNewerFormat(path_)) {
        why = "has a newer file format than this build reads";
        return Verdict::Unusable;
    }
    const int flags =
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE;
    if (const int rc = sqlite3_open_v2(path_.c_str(), &db_, flags, nullptr); rc != SQLITE_OK) {
        why = "cannot be opened: " + Message();
        return Verdict::Unreadable;
    }
    // Until the file is known to be ours and writable, closing must leave it and its WAL as found.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    SetBusyTimeout(busy);
    const Verdict verdict = InspectContent(entries, why);
    if (verdict != Verdict::Usable) return verdict;
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    std::string ignored;
    Query("PRAGMA synchronous = FULL", ignored);
    return Verdict::Usable;
}

// Integrity, schema, every key, then whether we may write.
PreferenceFile::Verdict PreferenceFile::InspectContent(std::vector<PreferenceEntry>& entries,
                                                       std::string& why) {
    std::string integrity;
    // The first read of the header: this is where a file of garbage shows itself.
    if (const int rc = Query("PRAGMA integrity_check", integrity); !Succeeded(rc)) {
        if (IsDamage(rc)) {
            why = Message();
            return Verdict::Damaged;
        }
        if (IsBusy(rc)) {
            why = "is locked by another program: " + Message();
            return Verdict::Unusable;
        }
        // What is left is SQLite unable to set up its shared memory here: nothing can be written.
        why = "cannot be written: " + Message();
        return Verdict::Unreadable;
    }
    if (integrity != "ok") {
        why = "integrity check: " + integrity;
        return Verdict::Damaged;
    }
    if (const Verdict schema = SchemaVerdict(why); schema != Verdict::Usable) return schema;
    if (ready_ && !Succeeded(ReadAll(entries))) {
        why = "cannot be read: " + Message();
        return Verdict::Unreadable;
    }
    return ProbeWriting(why);
}

// Foreign or unknown schemas are damage; an empty file is made ready by the first commit.
PreferenceFile::Verdict PreferenceFile::SchemaVerdict(std::string& why) {
    std::string count, sql, appId, version;
    Query("SELECT count(*) FROM sqlite_schema", count);
    if (count == "0") return Verdict::Usable;
    Query("SELECT group_concat(sql, ';') FROM sqlite_schema", sql);
    Query("PRAGMA application_id", appId);
    Query("PRAGMA user_version", version);
    if (sql != std::string("CREATE TABLE ") + kTableDefinition || appId != std::to_string(kApplicationId) ||
        version != std::to_string(kSchemaVersion)) {
        why = "foreign or unknown schema";
        return Verdict::Damaged;
    }
    ready_ = true;
    return Verdict::Usable;
}

// A read-only file, folder or -shm shows itself only when a write lock is asked for. Anything else
// (someone else's lock right now, a full disk) is no verdict: commits retry and report it.
PreferenceFile::Verdict PreferenceFile::ProbeWriting(std::string& why) {
    if (sqlite3_db_readonly(db_, "main") == 1) {
        why = "is read-only";
        return Verdict::ReadOnly;
    }
    const int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    why = "cannot be written: " + Message();
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return (rc & 0xff) == SQLITE_READONLY ? Verdict::ReadOnly : Verdict::Usable;
}

// First column of the first row of a one-off query ("" if no row); returns SQLite's result code.
int PreferenceFile::Query(const char* sql, std::string& text) const {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
    text = rc == SQLITE_ROW ? ColumnText(stmt, 0) : std::string();
    sqlite3_finalize(stmt);
    return rc;
}

int PreferenceFile::ReadAll(std::vector<PreferenceEntry>& entries) {
    return ReadEntries(db_, entries);
}

void PreferenceFile::SetBusyTimeout(std::chrono::milliseconds busy) {
    sqlite3_busy_timeout(db_, static_cast<int>(busy.count()));
}

std::string PreferenceFile::Message() const {
    return db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory";
}

// WAL with full syncs: a commit is on the disk when it returns, and a crash leaves the file consistent.
// A fresh file is switched to WAL by its first commit, so opening never needs a lock.
bool PreferenceFile::SwitchToWal(int& rc) {
    std::string mode;
    rc = Query("PRAGMA journal_mode = WAL", mode);
    return Succeeded(rc) && mode == "wal";
}

// The table and its marks are created inside the first commit's transaction.
int PreferenceFile::Prepare() {
    int rc = SQLITE_OK;
    if (!ready_) {
        const std::string create = std::string("CREATE TABLE IF NOT EXISTS ") + kTableDefinition +
                                   "; PRAGMA application_id = " + std::to_string(kApplicationId) +
                                   "; PRAGMA user_version = " + std::to_string(kSchemaVersion) + ";";
        rc = sqlite3_exec(db_, create.c_str(), nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK && upsert_ == nullptr)
        rc = sqlite3_prepare_v3(db_, kUpsertSql, -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr);
    if (rc == SQLITE_OK && remove_ == nullptr)
        rc = sqlite3_prepare_v3(db_, kDeleteSql, -1, SQLITE_PREPARE_PERSISTENT, &remove_, nullptr);
    return rc;
}

int PreferenceFile::Step(sqlite3_stmt* stmt) {
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int PreferenceFile::Apply(const Changes& changes) {
    int rc = changes.clearAll ? sqlite3_exec(db_, "DELETE FROM prefs", nullptr, nullptr, nullptr) : SQLITE_OK;
    for (auto it = changes.keys.begin(); rc == SQLITE_OK && it != changes.keys.end(); ++it) {
        sqlite3_stmt* stmt = it->second ? upsert_ : remove_;
        BindText(stmt, 1, it->first);
        if (it->second) BindValue(stmt, *it->second);
        rc = Step(stmt);
    }
    return rc;
}

PreferenceFile::Outcome PreferenceFile::Commit(const Changes& changes, std::string& error) {
    int rc = SQLITE_OK;
    if (!ready_ && !SwitchToWal(rc)) {
        error = Succeeded(rc) ? "WAL journal mode unavailable" : Message();
        return IsBusy(rc) ? Outcome::Busy : Outcome::Failed;
    }
    rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) rc = Prepare();
    if (rc == SQLITE_OK) rc = Apply(changes);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        ready_ = true;
        return Outcome::Stored;
    }
    error = Message();
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    if (!ready_) ForgetStatements();  // they were prepared against a table that was rolled back
    return IsBusy(rc) ? Outcome::Busy : Outcome::Failed;
}

void PreferenceFile::ForgetStatements() {
    sqlite3_finalize(upsert_);
    sqlite3_finalize(remove_);
    upsert_ = remove_ = nullptr;
}

}  // namespace sky
