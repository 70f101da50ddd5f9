#pragma once
// The write path of the preference store: changes wait in memory (the latest per key) and are committed
// in batches, on a worker thread or by Pump() calls from the frame loop. A batch that cannot be
// committed (locked, disk full, I/O error) stays pending and is tried again; nothing is dropped while
// the writer lives. All it asks of its file is `Commit(changes)` with the three outcomes, so another
// back end (e.g. the browser's IndexedDB) can stand in for the SQLite file.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/PreferenceFile.h"

namespace sky {

class PreferenceWriter {
  public:
    using Clock = std::chrono::steady_clock;

    PreferenceWriter(std::unique_ptr<PreferenceFile> file, const PreferenceOptions& options);
    /// Tries to store what is pending for up to `closeFlush`; logs what could not be stored.
    ~PreferenceWriter();
    PreferenceWriter(const PreferenceWriter&) = delete;
    PreferenceWriter& operator=(const PreferenceWriter&) = delete;

    /// Queues a write (a value) or a removal (null) of `key`; returns its sequence number.
    std::uint64_t Put(std::string_view key, const PreferenceEntry* value);
    /// Queues the removal of every key; returns its sequence number.
    std::uint64_t Clear();

    /// Pumped writers: one commit attempt if changes wait and no retry pause is running. Never waits
    /// for a lock. Threaded writers: nothing to do.
    void Pump();
    /// Waits until every queued change is stored, at most `timeout`; true if nothing is pending.
    bool Flush(std::chrono::milliseconds timeout);

    /// Every change with a sequence number up to this one is stored.
    std::uint64_t Durable() const { return durable_.load(); }
    /// Number of queued changes not yet stored.
    std::size_t Pending() const;
    /// Why the latest commits failed; "" while they succeed (a short wait for a lock is no problem).
    std::string Problem() const;

  private:
    struct Batch {
        PreferenceFile::Changes changes;
        std::uint64_t upTo = 0;
    };
    struct Change {
        std::uint64_t seq = 0;
        std::optional<PreferenceEntry> value;
    };

    void Run();
    bool Due(Clock::time_point now) const;
    void Take();
    void Attempt(std::unique_lock<std::mutex>& lock);
    void Settle(const Batch& batch, PreferenceFile::Outcome outcome, const std::string& error);

    std::unique_ptr<PreferenceFile> file_;
    PreferenceOptions options_;

    mutable std::mutex mutex_;
    std::condition_variable changed_;  // new changes, stop, or a settled batch
    std::map<std::string, Change, std::less<>> keys_;
    // Nodes of committed keys and of the last batch, kept for the next writes and batches.
    std::vector<decltype(keys_)::node_type> spareKeys_;
    Batch batch_;  // the batch being committed, refilled by each attempt
    std::vector<PreferenceFile::Changes::Keys::node_type> spareBatch_;
    std::uint64_t clearSeq_ = 0;  // 0: no pending removal of every key
    std::uint64_t lastSeq_ = 0;
    std::atomic<std::uint64_t> durable_{0};
    Clock::time_point retryAt_{};
    std::optional<Clock::time_point> busySince_;
    std::string problem_;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace sky
