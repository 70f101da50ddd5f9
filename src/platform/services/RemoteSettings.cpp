#include "platform/services/RemoteSettings.h"

#include <nlohmann/json.hpp>

#include "platform/Log.h"

namespace sky {

RemoteSettings::RemoteSettings(Options options) : options_(std::move(options)) {
    if (!std::filesystem::exists(options_.cacheFile)) return;
    std::string error;
    auto doc = KeyValueDocument::ReadFile(options_.cacheFile, error);
    if (doc && doc->is_object()) {
        values_ = KeyValueDocument::FromJson(*doc);
    } else {
        Log::Line("remote settings: ignoring the kept values: " +
                  (doc ? std::string("not an object") : error));
    }
}

RemoteSettings::~RemoteSettings() {
    stop_ = true;
    if (worker_.joinable()) worker_.join();
}

void RemoteSettings::StartRefresh() {
    if (refreshing_.exchange(true)) return;
#if SKY_THREADS
    if (worker_.joinable()) worker_.join();
    worker_ = std::thread([this] {
        Refresh();
        refreshing_ = false;
    });
#else
    Refresh();
    refreshing_ = false;
#endif
}

void RemoteSettings::Refresh() {
    std::string error;
    auto text = KeyValueDocument::Download(options_.url, options_.limits, stop_, error);
    std::optional<KeyValues> values;
    if (text) values = KeyValueDocument::Parse(*text, error);
    if (!values) {
        if (!stop_) Log::Line("remote settings: refresh failed: " + error);
        return;
    }
    std::lock_guard lock(mutex_);
    values_ = std::move(*values);
    if (std::string problem =
            KeyValueDocument::WriteFile(options_.cacheFile, KeyValueDocument::ToJson(values_));
        !problem.empty()) {
        Log::Line("remote settings: " + problem);
    }
}

std::string RemoteSettings::GetString(std::string_view key, std::string_view defaultValue) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    return it == values_.end() ? std::string(defaultValue) : it->second;
}

}  // namespace sky
