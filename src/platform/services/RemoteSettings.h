#pragma once
// The engine's plain remote settings: text values by key, from the document (KeyValueDocument) the
// last refresh downloaded. The values of the previous run are read at construction, so a lookup at
// start-up never waits for the network; a refresh starts a download and Poll, called once a frame,
// takes it in when it has ended: on success its values replace the current ones and are kept for the
// next run. Nothing here blocks. Main thread only.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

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
    RemoteSettings(const RemoteSettings&) = delete;
    RemoteSettings& operator=(const RemoteSettings&) = delete;

    /// Starts a refresh unless one is running.
    void StartRefresh();
    /// Takes in a refresh whose download has ended. Call once a frame.
    void Poll();
    bool IsRefreshing() const { return refresh_ != nullptr; }
    /// The value under `key`, or `defaultValue` when there is none.
    std::string GetString(std::string_view key, std::string_view defaultValue) const;

  private:
    void TakeIn(const WebRequest& done);

    Options options_;
    KeyValues values_;
    std::shared_ptr<WebRequest> refresh_;  // dropping it (destruction) cancels the download
};

}  // namespace sky
