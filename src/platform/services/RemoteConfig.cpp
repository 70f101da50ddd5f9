/*
 * Keeps three sets of settings: defaults, fetched values and activated values, of which GetValue
 * sees only the activated ones and the defaults. Checks and fetches are queued, and Poll completes
 * them and calls their continuations. A download replaces the fetched values, which stay out of
 * sight until ActivateFetched copies them over. Both stored sets, the pending flag and the fetch
 * time are written after each download and activation, and the constructor reads them back.
 */
#include "platform/services/RemoteConfig.h"

#include <fcntl.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "platform/Log.h"
#include "platform/UrlPolicy.h"

namespace sky {
namespace {
double UnixNow() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Creates and removes a probe file, because storing needs just that: WriteFile makes a new
// temporary file in this folder.
bool WritableFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::filesystem::path probe = folder / ".remote-config-probe";
    int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    ::close(fd);
    std::filesystem::remove(probe, ec);
    return true;
}
}  // namespace

RemoteConfig::RemoteConfig(Options options) : options_(std::move(options)) {
    // No file is the normal first start and is not logged; an unreadable one is logged and the
    // object starts without stored values.
    if (!std::filesystem::exists(options_.storeFile)) return;
    std::string error;
    auto doc = KeyValueDocument::ReadFile(options_.storeFile, error);
    if (!doc || !doc->is_object()) {
        Log::Line("remote config: ignoring the stored values: " + (doc ? "not an object" : error));
        return;
    }
    if (doc->contains("activated") && (*doc)["activated"].is_object())
        activated_ = KeyValueDocument::FromJson((*doc)["activated"]);
    if (doc->contains("fetched") && (*doc)["fetched"].is_object()) {
        fetched_ = KeyValueDocument::FromJson((*doc)["fetched"]);
        // Lets a download that was not activated before the program ended be activated after a
        // restart; the time below keeps the cache's age across runs.
        hasFetched_ = doc->value("pending", false);
        fetchedAtUnix_ = doc->value("fetchedAt", 0.0);
    }
}

void RemoteConfig::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> continuation) {
    checks_.push_back(std::move(continuation));
}

void RemoteConfig::SetDefaults(KeyValues defaults) {
    defaults_ = std::move(defaults);
}

void RemoteConfig::FetchAsync(std::chrono::seconds cacheExpiration,
                              std::function<void(const FetchTask&)> continuation) {
    status_ = FetchStatus::Pending;
    // An expiration of 0 always downloads. With 3600 and values fetched 600 s ago, 600 < 3600, so
    // no request is made and the null download marks a fetch answered from the values already
    // held.
    bool young = cacheExpiration.count() > 0 && fetchedAtUnix_ > 0 &&
                 UnixNow() - fetchedAtUnix_ < static_cast<double>(cacheExpiration.count());
    fetches_.push_back(
        {young ? nullptr : WebRequest::Text(options_.url, options_.limits), std::move(continuation)});
}

void RemoteConfig::Poll() {
    // Checks go first, so a fetch started by a check's continuation is already looked at in this
    // Poll.
    RunChecks();
    EndFetches();
}

// Continuations may ask for more (the check's starts a fetch): each pass works on what was asked before it.
void RemoteConfig::RunChecks() {
    std::vector<std::function<void(DependencyStatus)>> due;
    due.swap(checks_);
    for (auto& continuation : due) {
        DependencyStatus status = CheckDependencies();
        if (continuation) continuation(status);
    }
}

void RemoteConfig::EndFetches() {
    std::vector<Fetch> ended;
    for (std::size_t i = 0; i < fetches_.size();) {
        if (fetches_[i].download && !fetches_[i].download->IsDone()) {
            ++i;
            continue;
        }
        // Ended fetches leave the list before any continuation runs, since one may call FetchAsync
        // and grow fetches_. The index stays put after the erase because the next entry moves into
        // its place.
        ended.push_back(std::move(fetches_[i]));
        fetches_.erase(fetches_.begin() + static_cast<std::ptrdiff_t>(i));
    }
    for (Fetch& fetch : ended) {
        FetchTask task = fetch.download ? Downloaded(*fetch.download) : FetchTask{true, true, ""};
        // Set before the continuation, which can then read its own result through LastFetchStatus.
        status_ = task.succeeded ? FetchStatus::Success : FetchStatus::Failure;
        if (!task.succeeded) Log::Line("remote config: fetch failed: " + task.error);
        if (fetch.continuation) fetch.continuation(task);
    }
}

// The address is judged first, so an unusable one is reported without touching the disk.
RemoteConfig::DependencyStatus RemoteConfig::CheckDependencies() const {
    const std::string& url = options_.url;
    if (!UrlPolicy::IsWebUrl(url) && UrlPolicy::Scheme(url) != "asset")
        return DependencyStatus::UnavailableAddress;
    if (!WritableFolder(options_.storeFile.parent_path())) return DependencyStatus::UnavailableStorage;
    return DependencyStatus::Available;
}

RemoteConfig::FetchTask RemoteConfig::Downloaded(const WebRequest& done) {
    FetchTask task;
    auto values = KeyValueDocument::FromDownload(done, task.error);
    // A failed download leaves the earlier values and their fetch time alone, so it does not make
    // the cache look fresh.
    if (!values) return task;
    fetched_ = std::move(*values);
    hasFetched_ = true;
    fetchedAtUnix_ = UnixNow();
    Store();
    task.succeeded = true;
    return task;
}

RemoteConfig::FetchStatus RemoteConfig::LastFetchStatus() const {
    return status_;
}

// Succeeds once per download; further calls return false until new values arrive. The values are
// copied, not moved, because Store writes the fetched set too.
bool RemoteConfig::ActivateFetched() {
    if (!hasFetched_) return false;
    activated_ = fetched_;
    hasFetched_ = false;
    Store();
    return true;
}

// An activated value wins over a default for the same key; a key in neither gives an
// empty-initialised ConfigValue.
RemoteConfig::ConfigValue RemoteConfig::GetValue(std::string_view key) const {
    if (auto it = activated_.find(key); it != activated_.end())
        return {it->second, ConfigValue::Source::Remote};
    if (auto it = defaults_.find(key); it != defaults_.end())
        return {it->second, ConfigValue::Source::Default};
    return {};
}

void RemoteConfig::Store() {
    nlohmann::json doc = {{"activated", KeyValueDocument::ToJson(activated_)},
                          {"fetched", KeyValueDocument::ToJson(fetched_)},
                          {"pending", hasFetched_},
                          {"fetchedAt", fetchedAtUnix_}};
    // A failed write is only logged, and the values in memory stay in use.
    if (std::string problem = KeyValueDocument::WriteFile(options_.storeFile, doc); !problem.empty()) {
        Log::Line("remote config: " + problem);
    }
}

}  // namespace sky
