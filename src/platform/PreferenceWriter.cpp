#include "platform/PreferenceWriter.h"

#include "platform/Log.h"

namespace sky {

PreferenceWriter::PreferenceWriter(std::unique_ptr<PreferenceFile> file, const PreferenceOptions& options)
    : file_(std::move(file)), options_(options) {
    // A pumped commit runs inside a frame: it must never wait for someone else's lock.
    file_->SetBusyTimeout(options_.writerThread ? options_.writeBusy : std::chrono::milliseconds(0));
    if (options_.writerThread) thread_ = std::thread([this] { Run(); });
}

PreferenceWriter::~PreferenceWriter() {
    const bool stored = Flush(options_.closeFlush);
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
    if (!stored) {
        const std::string why = Problem();
        Log::Line("Preferences: " + std::to_string(Pending()) +
                  " changes could not be stored before closing" + (why.empty() ? "" : ": " + why));
    }
}

std::uint64_t PreferenceWriter::Put(std::string key, std::optional<PreferenceEntry> value) {
    std::uint64_t seq = 0;
    {
        std::lock_guard lock(mutex_);
        seq = ++lastSeq_;
        keys_.insert_or_assign(std::move(key), Change{seq, std::move(value)});
    }
    changed_.notify_all();
    return seq;
}

std::uint64_t PreferenceWriter::Clear() {
    std::uint64_t seq = 0;
    {
        std::lock_guard lock(mutex_);
        seq = ++lastSeq_;
        keys_.clear();
        clearSeq_ = seq;
    }
    changed_.notify_all();
    return seq;
}

void PreferenceWriter::Pump() {
    if (thread_.joinable()) return;
    std::unique_lock lock(mutex_);
    if (Due(Clock::now())) Attempt(lock);
}

bool PreferenceWriter::Flush(std::chrono::milliseconds timeout) {
    const Clock::time_point deadline = Clock::now() + timeout;
    std::unique_lock lock(mutex_);
    auto stored = [this] { return keys_.empty() && clearSeq_ == 0; };
    retryAt_ = {};  // whoever waits for a flush wants the next attempt now
    if (thread_.joinable()) {
        changed_.notify_all();
        return changed_.wait_until(lock, deadline, stored);
    }
    while (!stored()) {
        const Clock::time_point now = Clock::now();
        if (now >= deadline) return false;
        if (Due(now)) {
            Attempt(lock);
            continue;
        }
        lock.unlock();
        std::this_thread::sleep_until(std::min(retryAt_, deadline));
        lock.lock();
    }
    return true;
}

std::size_t PreferenceWriter::Pending() const {
    std::lock_guard lock(mutex_);
    return keys_.size() + (clearSeq_ != 0 ? 1 : 0);
}

std::string PreferenceWriter::Problem() const {
    std::lock_guard lock(mutex_);
    return problem_;
}

void PreferenceWriter::Run() {
    std::unique_lock lock(mutex_);
    while (!stop_) {
        const bool pending = !keys_.empty() || clearSeq_ != 0;
        if (Due(Clock::now())) {
            Attempt(lock);
        } else if (pending) {
            changed_.wait_until(lock, retryAt_);
        } else {
            changed_.wait(lock);
        }
    }
}

bool PreferenceWriter::Due(Clock::time_point now) const {
    return (!keys_.empty() || clearSeq_ != 0) && now >= retryAt_;
}

PreferenceWriter::Batch PreferenceWriter::Take() const {
    Batch batch{.changes = {.clearAll = clearSeq_ != 0}, .upTo = lastSeq_};
    for (const auto& [key, change] : keys_) batch.changes.keys.emplace(key, change.value);
    return batch;
}

// Commits a copy of what is pending without holding the lock, so writers never wait for the disk.
void PreferenceWriter::Attempt(std::unique_lock<std::mutex>& lock) {
    const Batch batch = Take();
    lock.unlock();
    std::string error;
    const PreferenceFile::Outcome outcome = file_->Commit(batch.changes, error);
    lock.lock();
    Settle(batch, outcome, error);
    changed_.notify_all();
}

// Changes queued while the batch was on its way have higher numbers and stay pending.
void PreferenceWriter::Settle(const Batch& batch, PreferenceFile::Outcome outcome, const std::string& error) {
    const Clock::time_point now = Clock::now();
    if (outcome == PreferenceFile::Outcome::Stored) {
        std::erase_if(keys_, [&](const auto& item) { return item.second.seq <= batch.upTo; });
        if (clearSeq_ <= batch.upTo) clearSeq_ = 0;
        durable_.store(batch.upTo);
        problem_.clear();
        busySince_.reset();
        return;
    }
    retryAt_ = now + options_.retry;
    if (outcome == PreferenceFile::Outcome::Failed) {
        problem_ = error;
        busySince_.reset();
        return;
    }
    if (!busySince_) busySince_ = now;
    if (now - *busySince_ >= options_.lockReport) problem_ = "locked by another program for a long time";
}

}  // namespace sky
