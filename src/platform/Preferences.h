#pragma once
// Persistent typed key-value store for everything the game keeps between launches.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/PreferenceTypes.h"

namespace sky {

class PreferenceWriter;

/// A persistent map from a key to one typed value (32-bit int, 32-bit float or string), kept in an
/// SQLite file (WAL, synchronous FULL) and served from memory.
///
/// Reads never touch the disk: the file is read once when the store opens, and every write updates the
/// memory copy before the setter returns, so reads see it at once. The file stays the source of truth
/// across runs; another process writing the same file while this one runs is not seen.
///
/// Writes never make the caller wait for the disk. Each one gets a sequence number (`LastWrite()`
/// right after it) and is committed later, batched with its neighbours (the latest value of a key
/// wins):
///  - with `PreferenceOptions::writerThread` (the desktop build), a worker thread commits as soon as
///    something is queued;
///  - without it (builds without threads, e.g. the browser), nothing happens until `Pump()`, which the
///    engine calls once at the end of every frame and which then commits on the calling thread.
/// A write is *done* (acknowledged) when `Durable()` reaches its sequence number: its commit has
/// finished and synced, so it survives a crash of the process or the machine, and a crash at any moment
/// leaves the file consistent. A write that is not yet done when the process is killed may be lost; call
/// `Flush()` where it must be done (the destructor flushes too).
///
/// Nothing is dropped while the store lives: a commit that fails (another program's lock, a full disk,
/// an I/O error) keeps its changes queued and is tried again after `retry`. A write that cannot be
/// stored never looks like success: `Durable()` stays behind and `Problem()` says why.
///
/// Opening never throws. A damaged file (not a database, failed integrity check, foreign or unknown
/// schema) is moved aside with one log line and a fresh store takes its place. Any other file that
/// cannot be written (read-only file, folder or -wal/-shm, a folder that cannot be made, a lock held
/// past `openBusy`, a file format newer than this build) is left exactly as it is: the store serves what
/// it could read, keeps this session's writes in memory only, and `Problem()` says so for good.
///
/// Keys are compared byte for byte (letter case included) and may hold any bytes. A key holds exactly
/// one value: a write of any type replaces what the key held before. Thread-safe.
class Preferences {
  public:
    using Type = PreferenceType;
    using Entry = PreferenceEntry;
    using Options = PreferenceOptions;

    explicit Preferences(std::filesystem::path file, Options options = {});
    /// Stores what is still pending (waiting up to `closeFlush`); one log line if something is left.
    ~Preferences();

    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    /// The file this store was opened on.
    const std::filesystem::path& File() const { return file_; }

    /// Value of `key`; `defaultValue` if the key is absent or holds another type.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    /// Value of `key`, bit for bit as written (NaN payloads and -0 included); `defaultValue` if the
    /// key is absent or holds another type.
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    /// Value of `key` (any bytes, embedded NULs kept); `defaultValue` if absent or another type.
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;

    /// Stores `value` under `key`, replacing any earlier value of any type; done once `Durable()`
    /// reaches `LastWrite()` as it stands after the call.
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    /// True if `key` holds a value of any type.
    bool HasKey(std::string_view key) const;
    /// Removes `key`; no effect if it is absent.
    void DeleteKey(std::string_view key);
    /// Removes every key.
    void DeleteAll();

    /// Every stored key with its value, sorted by key (byte order); for state snapshots.
    std::vector<Entry> All() const;

    /// Sequence number of the latest write or removal (0 before the first).
    std::uint64_t LastWrite() const;
    /// Every write and removal numbered up to this is stored for good.
    std::uint64_t Durable() const;
    /// Number of changes (keys, or a removal of every key) not yet stored.
    std::size_t Pending() const;
    /// Why writes are not being stored, as one sentence naming the file; "" while they are.
    std::string Problem() const;

    /// Pumped stores: one commit attempt if something waits and no retry pause runs; never waits for
    /// a lock. Threaded stores: nothing to do. The frame loop calls it once per frame.
    void Pump();
    /// Waits up to `timeout` until every change is stored (pumped stores commit in this call); true if
    /// nothing is pending. For the points where the game must be durable, e.g. before quitting.
    bool Flush(std::chrono::milliseconds timeout);
    /// Flush with the store's own `closeFlush` wait.
    bool Flush();

  private:
    template <typename Value, typename Read>
    Value Lookup(std::string_view key, Type type, Read read, Value fallback) const;
    /// Stores `value` (its key field unused) under `key`.
    void Put(std::string_view key, const Entry& value);

    std::filesystem::path file_;
    Options options_;
    std::string openProblem_;  // why nothing is stored this session; "" when the file is writable
    mutable std::mutex mutex_;
    std::map<std::string, Entry, std::less<>> values_;
    std::uint64_t lastWrite_ = 0;
    std::unique_ptr<PreferenceWriter> writer_;  // null when nothing can be stored
    std::string reported_;                      // the commit problem last logged (frame loop only)
};

}  // namespace sky
