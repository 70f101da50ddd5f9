/*
 * Keeps a set of text values that starts from the cache file and is replaced whole by each
 * download that parses. StartRefresh creates the request, Poll notices that it has ended and hands
 * it to TakeIn, which swaps in the new values and writes them back. A failed refresh leaves the
 * current values as they were.
 */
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

void RemoteSettings::StartRefresh() {
    if (!refresh_) refresh_ = WebRequest::Text(options_.url, options_.limits);
}

void RemoteSettings::Poll() {
    if (!refresh_ || !refresh_->IsDone()) return;
    // Moving the request out first empties refresh_, so the next StartRefresh can begin a new
    // download however this one turned out.
    std::shared_ptr<WebRequest> done = std::move(refresh_);
    TakeIn(*done);
}

void RemoteSettings::TakeIn(const WebRequest& done) {
    std::string error;
    std::optional<KeyValues> values = KeyValueDocument::FromDownload(done, error);
    if (!values) {
        Log::Line("remote settings: refresh failed: " + error);
        return;
    }
    values_ = std::move(*values);
    // A failed write is just logged: the new values still serve this run.
    if (std::string problem =
            KeyValueDocument::WriteFile(options_.cacheFile, KeyValueDocument::ToJson(values_));
        !problem.empty()) {
        Log::Line("remote settings: " + problem);
    }
}

std::string RemoteSettings::GetString(std::string_view key, std::string_view defaultValue) const {
    auto it = values_.find(key);
    return it == values_.end() ? std::string(defaultValue) : it->second;
}

}  // namespace sky
