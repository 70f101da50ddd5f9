#pragma once
// Persistent typed key-value store for everything the game keeps between launches.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sky {

/// A persistent map from a key to one typed value (32-bit int, 32-bit float or string), kept in an
/// SQLite file in WAL mode with synchronous FULL. Every write is its own committed statement: once a
/// setter returns, the value survives a crash of the process or the machine, and a crash at any moment
/// leaves the file consistent.
///
/// Keys are compared byte for byte (letter case included) and may hold any bytes. A key holds exactly
/// one value: a write of any type replaces what the key held before, whatever its type.
///
/// Errors: operations never throw after construction. A read that fails returns the default; a write
/// that fails (disk full, I/O error) is lost and reported with one line through `sky::Log::Line`.
///
/// Thread-safe: every operation takes an internal lock. Several stores may share a file, also across
/// processes; SQLite's locking orders their writes.
class Preferences {
  public:
    enum class Type { Int, Float, String };

    /// One stored key. Only the field that matches `type` is meaningful; the others are zero or empty.
    struct Entry {
        std::string key;
        Type type = Type::Int;
        int intValue = 0;
        float floatValue = 0.0f;
        std::string stringValue;
    };

    /// Opens the store at `file`, creating it and its parent folders if needed. A file that cannot be
    /// opened or is damaged (not a database, failed integrity check, foreign or unknown schema) is
    /// renamed aside to "<file>.corrupt-<unix seconds>" (its "-wal" and "-shm" companions likewise,
    /// as "<aside>-wal" / "<aside>-shm"), one log line names both paths, and a fresh store is created.
    /// A file merely locked by another process is never moved aside.
    /// Throws std::runtime_error when no usable store can be made (folder not writable, file held
    /// locked by another process beyond the busy timeout, damaged file that cannot be moved).
    explicit Preferences(std::filesystem::path file);
    ~Preferences();

    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    /// The file this store was opened on.
    const std::filesystem::path& File() const;

    /// Value of `key`; `defaultValue` if the key is absent or holds another type.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    /// Value of `key`, bit for bit as written (NaN payloads and -0 included); `defaultValue` if the
    /// key is absent or holds another type.
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    /// Value of `key` (any bytes, embedded NULs kept); `defaultValue` if absent or another type.
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;

    /// Stores `value` under `key`, replacing any earlier value of any type. Durable when it returns.
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    /// True if `key` holds a value of any type.
    bool HasKey(std::string_view key) const;
    /// Removes `key`; no effect if it is absent. Durable when it returns.
    void DeleteKey(std::string_view key);
    /// Removes every key. Durable when it returns.
    void DeleteAll();

    /// Every stored key with its value, sorted by key (byte order); for state snapshots.
    std::vector<Entry> All() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace sky
