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

namespace {
// Inserts `key` into `map` on a node kept in `spare` when there is one: the node's key and value keep
// their storage, so a key written again after its commit allocates nothing.
template <class Map>
typename Map::iterator InsertReused(Map& map, std::vector<typename Map::node_type>& spare,
                                    std::string_view key, typename Map::const_iterator hint) {
    if (spare.empty()) return map.emplace_hint(hint, std::string(key), typename Map::mapped_type{});
    auto node = std::move(spare.back());
    spare.pop_back();
    node.key().assign(key);
    return map.insert(hint, std::move(node));
}
}  // namespace

std::uint64_t PreferenceWriter::Put(std::string_view key, const PreferenceEntry* value) {
    std::uint64_t seq = 0;
    {
        std::lock_guard lock(mutex_);
        seq = ++lastSeq_;
        auto it = keys_.find(key);
        if (it == keys_.end()) it = InsertReused(keys_, spareKeys_, key, keys_.end());
        it->second.seq = seq;
        if (value) {
            it->second.value = *value;  // assigns into the kept entry's strings
        } else {
            it->second.value.reset();
        }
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

// Refills the kept batch on its own nodes. Only one attempt runs at a time: the worker's, or the
// pumping thread's.
void PreferenceWriter::Take() {
    auto& keys = batch_.changes.keys;
    while (!keys.empty()) spareBatch_.push_back(keys.extract(keys.begin()));
    batch_.changes.clearAll = clearSeq_ != 0;
    batch_.upTo = lastSeq_;
    for (const auto& [key, change] : keys_)
        InsertReused(keys, spareBatch_, key, keys.end())->second = change.value;
}

// Commits a copy of what is pending without holding the lock, so writers never wait for the disk.
void PreferenceWriter::Attempt(std::unique_lock<std::mutex>& lock) {
    Take();
    lock.unlock();
    std::string error;
    const PreferenceFile::Outcome outcome = file_->Commit(batch_.changes, error);
    lock.lock();
    Settle(batch_, outcome, error);
    changed_.notify_all();
}

// Changes queued while the batch was on its way have higher numbers and stay pending.
void PreferenceWriter::Settle(const Batch& batch, PreferenceFile::Outcome outcome, const std::string& error) {
    const Clock::time_point now = Clock::now();
    if (outcome == PreferenceFile::Outcome::Stored) {
        for (auto it = keys_.begin(); it != keys_.end();) {
            const auto next = std::next(it);
            if (it->second.seq <= batch.upTo) spareKeys_.push_back(keys_.extract(it));
            it = next;
        }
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
