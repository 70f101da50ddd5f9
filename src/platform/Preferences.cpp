#include "platform/Preferences.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <stdexcept>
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

// Marks the file as ours, so a foreign database at the same path is moved aside, never reused.
constexpr int kApplicationId = 0x536b5950;
constexpr int kSchemaVersion = 1;
constexpr int kBusyTimeoutMs = 5000;

// SQLite keeps exactly "CREATE TABLE " + this in sqlite_schema; any other schema is treated as damage.
constexpr const char* kTableDefinition =
    "prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL CHECK (type IN (0, 1, 2)), "
    "value ANY NOT NULL) STRICT, WITHOUT ROWID";

constexpr const char* kSelectSql = "SELECT type, value FROM prefs WHERE key = ?1";
constexpr const char* kUpsertSql =
    "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value";
constexpr const char* kDeleteSql = "DELETE FROM prefs WHERE key = ?1";
constexpr const char* kDeleteAllSql = "DELETE FROM prefs";
constexpr const char* kSelectAllSql = "SELECT key, type, value FROM prefs ORDER BY key";

// A file we may move aside and replace; every other failure (busy, full disk, I/O) leaves it alone.
struct DamagedStore : std::runtime_error {
    using std::runtime_error::runtime_error;
};

bool IsDamage(int rc) {
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_CANTOPEN:
        case SQLITE_READONLY:
            return true;
        default:
            return false;
    }
}

bool Succeeded(int rc) {
    return rc == SQLITE_OK || rc == SQLITE_ROW || rc == SQLITE_DONE;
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

int ToCode(Preferences::Type type) {
    return static_cast<int>(type);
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

float ColumnFloat(sqlite3_stmt* stmt, int column) {
    return BitCast<float>(static_cast<std::uint32_t>(sqlite3_column_int64(stmt, column)));
}

// Resets a kept statement and drops its bindings however the caller leaves.
class StatementUse {
  public:
    explicit StatementUse(sqlite3_stmt* stmt) : stmt_(stmt) {}
    ~StatementUse() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

  private:
    sqlite3_stmt* stmt_;
};

}  // namespace

struct Preferences::Impl {
    fs::path file;
    sqlite3* db = nullptr;
    sqlite3_stmt* select = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* removeAll = nullptr;
    sqlite3_stmt* selectAll = nullptr;
    std::mutex mutex;

    explicit Impl(fs::path path) : file(std::move(path)) {}
    ~Impl() { Close(); }

    void OpenOrReplace();
    void Open();
    void Close();
    void Check(int rc, const std::string& what) const;
    std::string QueryText(const char* sql) const;
    bool IsFresh() const;
    void CreateSchema();
    void Prepare(const char* sql, sqlite3_stmt** stmt);
    void Write(sqlite3_stmt* stmt, const char* action, std::string_view key);
    void LogFailure(const char* action, std::string_view key) const;

    template <typename Read>
    auto Lookup(std::string_view key, Type type, Read read, decltype(read(nullptr)) fallback);
};

void Preferences::Impl::Check(int rc, const std::string& what) const {
    if (Succeeded(rc)) return;
    const std::string message = what + ": " + (db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    if (IsDamage(rc)) throw DamagedStore(message);
    throw std::runtime_error(message);
}

// First column of the first row of a one-off query, "" if it returns no row.
std::string Preferences::Impl::QueryText(const char* sql) const {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
    std::string text = rc == SQLITE_ROW ? ColumnText(stmt, 0) : std::string();
    sqlite3_finalize(stmt);
    Check(rc, sql);
    return text;
}

void Preferences::Impl::OpenOrReplace() {
    if (file.has_parent_path()) fs::create_directories(file.parent_path());
    try {
        Open();
        return;
    } catch (const DamagedStore& damage) {
        Close();
        if (!Exists(file)) throw;  // nothing to move: the folder itself refuses us
        const fs::path aside = MoveAside(file);
        Log::Line("Preferences: " + file.string() + " is damaged (" + damage.what() + "); moved it to " +
                  aside.string() + " and started a fresh store");
    }
    Open();
}

void Preferences::Impl::Open() {
    const int flags =
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE;
    Check(sqlite3_open_v2(file.c_str(), &db, flags, nullptr), "open");
    // Until the file is known to be ours, closing must leave it and its WAL exactly as found.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    if (sqlite3_db_readonly(db, "main") == 1) throw DamagedStore("file is read-only");
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // The first read of the header: this is where a file of garbage shows itself.
    const std::string integrity = QueryText("PRAGMA integrity_check");
    if (integrity != "ok") throw DamagedStore("integrity check: " + integrity);
    const bool fresh = IsFresh();
    if (QueryText("PRAGMA journal_mode = WAL") != "wal")
        throw std::runtime_error("WAL journal mode unavailable");
    QueryText("PRAGMA synchronous = FULL");
    if (fresh) CreateSchema();
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    Prepare(kSelectSql, &select);
    Prepare(kUpsertSql, &upsert);
    Prepare(kDeleteSql, &remove);
    Prepare(kDeleteAllSql, &removeAll);
    Prepare(kSelectAllSql, &selectAll);
}

// True for an empty database; throws for any schema but ours.
bool Preferences::Impl::IsFresh() const {
    if (QueryText("SELECT count(*) FROM sqlite_schema") == "0") return true;
    const bool ours = QueryText("SELECT group_concat(sql, ';') FROM sqlite_schema") ==
                          std::string("CREATE TABLE ") + kTableDefinition &&
                      QueryText("PRAGMA application_id") == std::to_string(kApplicationId) &&
                      QueryText("PRAGMA user_version") == std::to_string(kSchemaVersion);
    if (!ours) throw DamagedStore("foreign or unknown schema");
    return false;
}

void Preferences::Impl::CreateSchema() {
    // IF NOT EXISTS: another process may create it between our look and our lock.
    const std::string create = std::string("BEGIN IMMEDIATE; CREATE TABLE IF NOT EXISTS ") +
                               kTableDefinition +
                               "; PRAGMA application_id = " + std::to_string(kApplicationId) +
                               "; PRAGMA user_version = " + std::to_string(kSchemaVersion) + "; COMMIT;";
    Check(sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr), "create schema");
    if (IsFresh()) throw std::runtime_error("schema was not created");
}

void Preferences::Impl::Prepare(const char* sql, sqlite3_stmt** stmt) {
    Check(sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr), sql);
}

void Preferences::Impl::Close() {
    for (sqlite3_stmt** stmt : {&select, &upsert, &remove, &removeAll, &selectAll}) {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
    sqlite3_close_v2(db);
    db = nullptr;
}

void Preferences::Impl::LogFailure(const char* action, std::string_view key) const {
    Log::Line("Preferences: could not " + std::string(action) + " \"" + std::string(key) + "\" in " +
              file.string() + ": " + sqlite3_errmsg(db));
}

// Runs an already bound write statement; a failed write is reported, never thrown (callers go on).
void Preferences::Impl::Write(sqlite3_stmt* stmt, const char* action, std::string_view key) {
    const StatementUse use(stmt);
    if (sqlite3_step(stmt) != SQLITE_DONE) LogFailure(action, key);
}

template <typename Read>
auto Preferences::Impl::Lookup(std::string_view key, Type type, Read read, decltype(read(nullptr)) fallback) {
    std::lock_guard lock(mutex);
    const StatementUse use(select);
    BindText(select, 1, key);
    const int rc = sqlite3_step(select);
    if (rc == SQLITE_ROW && sqlite3_column_int(select, 0) == ToCode(type)) return read(select);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) LogFailure("read", key);
    return fallback;
}

Preferences::Preferences(fs::path file) : impl_(std::make_unique<Impl>(std::move(file))) {
    try {
        impl_->OpenOrReplace();
    } catch (const std::exception& e) {
        throw std::runtime_error("Preferences: cannot open " + impl_->file.string() + ": " + e.what());
    }
}

Preferences::~Preferences() = default;

const fs::path& Preferences::File() const {
    return impl_->file;
}

int Preferences::GetInt(std::string_view key, int defaultValue) const {
    return impl_->Lookup(
        key, Type::Int, [](sqlite3_stmt* s) { return sqlite3_column_int(s, 1); }, defaultValue);
}

float Preferences::GetFloat(std::string_view key, float defaultValue) const {
    return impl_->Lookup(
        key, Type::Float, [](sqlite3_stmt* s) { return ColumnFloat(s, 1); }, defaultValue);
}

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) const {
    return impl_->Lookup(
        key, Type::String, [](sqlite3_stmt* s) { return ColumnText(s, 1); }, std::string(defaultValue));
}

void Preferences::SetInt(std::string_view key, int value) {
    std::lock_guard lock(impl_->mutex);
    BindText(impl_->upsert, 1, key);
    sqlite3_bind_int(impl_->upsert, 2, ToCode(Type::Int));
    sqlite3_bind_int(impl_->upsert, 3, value);
    impl_->Write(impl_->upsert, "write", key);
}

// Stored as the raw bit pattern: a REAL column would turn NaN into NULL and may fold -0 into 0.
void Preferences::SetFloat(std::string_view key, float value) {
    std::lock_guard lock(impl_->mutex);
    BindText(impl_->upsert, 1, key);
    sqlite3_bind_int(impl_->upsert, 2, ToCode(Type::Float));
    sqlite3_bind_int64(impl_->upsert, 3, BitCast<std::uint32_t>(value));
    impl_->Write(impl_->upsert, "write", key);
}

void Preferences::SetString(std::string_view key, std::string_view value) {
    std::lock_guard lock(impl_->mutex);
    BindText(impl_->upsert, 1, key);
    sqlite3_bind_int(impl_->upsert, 2, ToCode(Type::String));
    BindText(impl_->upsert, 3, value);
    impl_->Write(impl_->upsert, "write", key);
}

bool Preferences::HasKey(std::string_view key) const {
    std::lock_guard lock(impl_->mutex);
    const StatementUse use(impl_->select);
    BindText(impl_->select, 1, key);
    return sqlite3_step(impl_->select) == SQLITE_ROW;
}

void Preferences::DeleteKey(std::string_view key) {
    std::lock_guard lock(impl_->mutex);
    BindText(impl_->remove, 1, key);
    impl_->Write(impl_->remove, "delete", key);
}

void Preferences::DeleteAll() {
    std::lock_guard lock(impl_->mutex);
    impl_->Write(impl_->removeAll, "delete", "every key");
}

std::vector<Preferences::Entry> Preferences::All() const {
    std::lock_guard lock(impl_->mutex);
    sqlite3_stmt* stmt = impl_->selectAll;
    const StatementUse use(stmt);
    std::vector<Entry> entries;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        Entry entry{.key = ColumnText(stmt, 0), .type = static_cast<Type>(sqlite3_column_int(stmt, 1))};
        if (entry.type == Type::Int) entry.intValue = sqlite3_column_int(stmt, 2);
        if (entry.type == Type::Float) entry.floatValue = ColumnFloat(stmt, 2);
        if (entry.type == Type::String) entry.stringValue = ColumnText(stmt, 2);
        entries.push_back(std::move(entry));
    }
    if (rc != SQLITE_DONE) impl_->LogFailure("list", "every key");
    return entries;
}

}  // namespace sky
