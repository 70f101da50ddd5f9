/*
 * Keeps the key/value store in memory and answers reads from that copy, under one mutex.
 * Construction fills the copy from the file; a change then updates it and, while still holding the
 * mutex, queues the same change with the writer, which commits it later. The writer's sequence
 * numbers link the two sides: a change is on disk once `Durable()` reaches the `LastWrite()` it
 * produced. Without a writer everything still works in memory, but nothing gets stored.
 */
#include "platform/Preferences.h"

#include "platform/Log.h"
#include "platform/PreferenceWriter.h"

namespace sky {

Preferences::Preferences(std::filesystem::path file, Options options)
    : file_(std::move(file)), options_(options) {
    // Entries can arrive even when `file` is null, for example from a read-only store, so they are
    // loaded before the writer is decided on.
    PreferenceFile::Opening opening = PreferenceFile::Open(file_, options.openBusy);
    for (Entry& entry : opening.entries) {
        std::string key = entry.key;
        values_.emplace(std::move(key), std::move(entry));
    }
    if (opening.file) {
        writer_ = std::make_unique<PreferenceWriter>(std::move(opening.file), options);
        return;
    }
    openProblem_ = "Preferences: nothing will be stored this session: " + opening.problem;
    Log::Line(openProblem_);
}

// The writer goes first: its last flush must finish before the memory copy is gone.
Preferences::~Preferences() {
    writer_.reset();
}

// A key stored under another type counts as absent: after `SetInt("a", 3)`, `GetFloat("a", 1.5f)`
// returns 1.5, with no conversion. `read` returns by value while the lock is held, so a string is
// copied before another thread can change it.
template <typename Value, typename Read>
Value Preferences::Lookup(std::string_view key, Type type, Read read, Value fallback) const {
    std::lock_guard lock(mutex_);
    const auto it = values_.find(key);
    return it != values_.end() && it->second.type == type ? read(it->second) : fallback;
}

int Preferences::GetInt(std::string_view key, int defaultValue) const {
    return Lookup(
        key, Type::Int, [](const Entry& e) { return e.intValue; }, defaultValue);
}

float Preferences::GetFloat(std::string_view key, float defaultValue) const {
    return Lookup(
        key, Type::Float, [](const Entry& e) { return e.floatValue; }, defaultValue);
}

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) const {
    return Lookup(
        key, Type::String, [](const Entry& e) { return e.stringValue; }, std::string(defaultValue));
}

// A write assigns into the key's entry, keeping its node and string storage, so rewriting a key (the
// money after each coin) allocates nothing.
void Preferences::Put(std::string_view key, const Entry& value) {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) it = values_.emplace(std::string(key), Entry{.key = std::string(key)}).first;
    Entry& entry = it->second;
    entry.type = value.type;
    entry.intValue = value.intValue;
    entry.floatValue = value.floatValue;
    entry.stringValue = value.stringValue;
    // Queued under `mutex_` so that memory and queue see concurrent writes in the same order. It
    // passes `entry`, not `value`, because the setters leave the key in `value` empty. Without a
    // writer the number just counts changes.
    lastWrite_ = writer_ ? writer_->Put(key, &entry) : lastWrite_ + 1;
}

void Preferences::SetInt(std::string_view key, int value) {
    Put(key, {.type = Type::Int, .intValue = value});
}

void Preferences::SetFloat(std::string_view key, float value) {
    Put(key, {.type = Type::Float, .floatValue = value});
}

void Preferences::SetString(std::string_view key, std::string_view value) {
    Put(key, {.type = Type::String, .stringValue = std::string(value)});
}

bool Preferences::HasKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    return values_.find(key) != values_.end();
}

void Preferences::DeleteKey(std::string_view key) {
    std::lock_guard lock(mutex_);
    lastWrite_ = writer_ ? writer_->Put(key, nullptr) : lastWrite_ + 1;
    if (const auto it = values_.find(key); it != values_.end()) values_.erase(it);
}

void Preferences::DeleteAll() {
    std::lock_guard lock(mutex_);
    // Drops writes still queued; writes made afterwards get higher numbers and survive the
    // removal.
    lastWrite_ = writer_ ? writer_->Clear() : lastWrite_ + 1;
    values_.clear();
}

std::vector<Preferences::Entry> Preferences::All() const {
    std::lock_guard lock(mutex_);
    std::vector<Entry> entries;
    entries.reserve(values_.size());
    for (const auto& [key, entry] : values_) entries.push_back(entry);
    return entries;
}

std::uint64_t Preferences::LastWrite() const {
    std::lock_guard lock(mutex_);
    return lastWrite_;
}

std::uint64_t Preferences::Durable() const {
    return writer_ ? writer_->Durable() : 0;
}

std::size_t Preferences::Pending() const {
    std::lock_guard lock(mutex_);
    // The two counts differ: setting one key twice before a commit gives 1 with a writer, 2
    // without.
    return writer_ ? writer_->Pending() : static_cast<std::size_t>(lastWrite_);
}

std::string Preferences::Problem() const {
    if (!writer_) return openProblem_;
    const std::string problem = writer_->Problem();
    return problem.empty() ? "" : "Preferences: cannot store changes in " + file_.string() + ": " + problem;
}

void Preferences::Pump() {
    if (!writer_) return;
    writer_->Pump();
    // One log line each time saving stops for a new reason (the game shows its own notice).
    std::string problem = Problem();
    // A recovery resets `reported_` to empty, so the same problem is logged again if it returns.
    if (problem == reported_) return;
    if (!problem.empty()) Log::Line(problem);
    reported_ = std::move(problem);
}

bool Preferences::Flush() {
    return Flush(options_.closeFlush);
}

bool Preferences::Flush(std::chrono::milliseconds timeout) {
    // Waits without holding `mutex_`, so reads and writes continue meanwhile.
    if (writer_) return writer_->Flush(timeout);
    std::lock_guard lock(mutex_);
    // With no writer, true only if nothing was changed this session.
    return lastWrite_ == 0;
}

}  // namespace sky
