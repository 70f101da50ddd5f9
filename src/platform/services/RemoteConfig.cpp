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
        hasFetched_ = doc->value("pending", false);
        fetchedAtUnix_ = doc->value("fetchedAt", 0.0);
    }
}

RemoteConfig::~RemoteConfig() {
    stop_ = true;
    for (;;) {
        std::vector<std::thread> running;
        {
            std::lock_guard lock(tasksMutex_);
            running.swap(tasks_);
        }
        if (running.empty()) break;
        for (auto& t : running) t.join();
    }
}

void RemoteConfig::Spawn(std::function<void()> work) {
#if SKY_THREADS
    std::lock_guard lock(tasksMutex_);
    if (stop_) return;
    tasks_.emplace_back([this, work = std::move(work)] {
        if (!stop_) work();
    });
#else
    // Without threads the task runs in the call; downloads it makes do not wait (KeyValueDocument).
    if (!stop_) work();
#endif
}

void RemoteConfig::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> continuation) {
    Spawn([this, continuation = std::move(continuation)] {
        const std::string& url = options_.url;
        DependencyStatus status = DependencyStatus::Available;
        if (!UrlPolicy::IsWebUrl(url) && UrlPolicy::Scheme(url) != "asset") {
            status = DependencyStatus::UnavailableAddress;
        } else if (!WritableFolder(options_.storeFile.parent_path())) {
            status = DependencyStatus::UnavailableStorage;
        }
        if (continuation && !stop_) continuation(status);
    });
}

void RemoteConfig::SetDefaults(KeyValues defaults) {
    std::lock_guard lock(mutex_);
    defaults_ = std::move(defaults);
}

void RemoteConfig::FetchAsync(std::chrono::seconds cacheExpiration,
                              std::function<void(const FetchTask&)> continuation) {
    {
        std::lock_guard lock(mutex_);
        status_ = FetchStatus::Pending;
    }
    Spawn([this, cacheExpiration, continuation = std::move(continuation)] {
        Fetch(cacheExpiration, continuation);
    });
}

void RemoteConfig::Fetch(std::chrono::seconds cacheExpiration,
                         const std::function<void(const FetchTask&)>& continuation) {
    FetchTask task;
    {
        std::lock_guard lock(mutex_);
        bool young = cacheExpiration.count() > 0 && fetchedAtUnix_ > 0 &&
                     UnixNow() - fetchedAtUnix_ < static_cast<double>(cacheExpiration.count());
        if (young) task = {true, true, ""};
    }
    if (!task.fromCache) task = Download();
    if (stop_) return;
    {
        std::lock_guard lock(mutex_);
        status_ = task.succeeded ? FetchStatus::Success : FetchStatus::Failure;
    }
    if (!task.succeeded) Log::Line("remote config: fetch failed: " + task.error);
    if (continuation) continuation(task);
}

RemoteConfig::FetchTask RemoteConfig::Download() {
    FetchTask task;
    auto text = KeyValueDocument::Download(options_.url, options_.limits, stop_, task.error);
    if (!text) return task;
    auto values = KeyValueDocument::Parse(*text, task.error);
    if (!values) return task;
    std::lock_guard lock(mutex_);
    fetched_ = std::move(*values);
    hasFetched_ = true;
    fetchedAtUnix_ = UnixNow();
    Store();
    task.succeeded = true;
    return task;
}

RemoteConfig::FetchStatus RemoteConfig::LastFetchStatus() const {
    std::lock_guard lock(mutex_);
    return status_;
}

bool RemoteConfig::ActivateFetched() {
    std::lock_guard lock(mutex_);
    if (!hasFetched_) return false;
    activated_ = fetched_;
    hasFetched_ = false;
    Store();
    return true;
}

RemoteConfig::ConfigValue RemoteConfig::GetValue(std::string_view key) const {
    std::lock_guard lock(mutex_);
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
    if (std::string problem = KeyValueDocument::WriteFile(options_.storeFile, doc); !problem.empty()) {
        Log::Line("remote config: " + problem);
    }
}

}  // namespace sky
