#pragma once
// The engine's plain remote settings: text values by key, from the document (KeyValueDocument) the
// last refresh downloaded. The values of the previous run are read at construction, so a lookup at
// start-up never waits for the network; a refresh runs on a worker, and when it succeeds its values
// replace the current ones and are kept for the next run. Thread-safe; the destructor stops a refresh.

#include <atomic>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "platform/WebRequest.h"
#include "platform/services/KeyValueDocument.h"

namespace sky {

class RemoteSettings {
  public:
    struct Options {
        std::string url;                  ///< http, https or asset: address of the document
        std::filesystem::path cacheFile;  ///< the last good document
        WebLimits limits;
    };
    explicit RemoteSettings(Options options);
    ~RemoteSettings();
    RemoteSettings(const RemoteSettings&) = delete;
    RemoteSettings& operator=(const RemoteSettings&) = delete;

    /// Starts a refresh unless one is running.
    void StartRefresh();
    bool IsRefreshing() const { return refreshing_.load(); }
    /// The value under `key`, or `defaultValue` when there is none.
    std::string GetString(std::string_view key, std::string_view defaultValue) const;

  private:
    void Refresh();
    Options options_;
    mutable std::mutex mutex_;
    KeyValues values_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> refreshing_{false};
    std::thread worker_;
};

}  // namespace sky
