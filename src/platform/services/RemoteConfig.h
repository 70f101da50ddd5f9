#pragma once
// The remote-configuration service: values by key that can be changed on a server without a release.
// The app registers defaults; a fetch downloads one JSON document of key -> value (KeyValueDocument)
// from the configured URL; activation makes the fetched values the current ones and stores them, so
// the next start-up reads them at once. A value is read as UTF-8 text: the activated value, else the
// default, else "".
//
// Nothing here blocks: the dependency check and the fetch are started by their calls and end in a
// later Poll (called once a frame), which runs their continuations; a continuation never runs inside
// the call that asked for it. Main thread only. The destructor cancels the work in flight; continuations
// that have not run by then never run.

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/WebRequest.h"
#include "platform/services/KeyValueDocument.h"

namespace sky {

class RemoteConfig {
  public:
    struct Options {
        std::string url;                  ///< http, https or asset: address of the document
        std::filesystem::path storeFile;  ///< where activated and fetched values are kept between runs
        WebLimits limits;                 ///< for the download
    };
    enum class DependencyStatus { Available, UnavailableAddress, UnavailableStorage };
    enum class FetchStatus { NoFetchYet, Pending, Success, Failure };
    struct FetchTask {
        bool succeeded = false;
        bool fromCache = false;  ///< an earlier fetch was young enough to serve
        std::string error;       ///< why it failed
    };
    struct ConfigValue {
        enum class Source { Static, Default, Remote };
        std::string text;
        Source source = Source::Static;
        /// The value as UTF-8 text.
        const std::string& StringValue() const { return text; }
    };

    /// Reads what an earlier run stored; a missing or damaged store leaves no remote values (logged).
    explicit RemoteConfig(Options options);
    RemoteConfig(const RemoteConfig&) = delete;
    RemoteConfig& operator=(const RemoteConfig&) = delete;

    /// At the next Poll, checks that the address is one the downloader accepts and the store's folder
    /// is writable (creating it when missing), then calls `continuation` with the outcome.
    void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> continuation);
    void SetDefaults(KeyValues defaults);
    /// Starts a download and calls `continuation` from the Poll that sees it end. With
    /// `cacheExpiration` above zero, values fetched less than that long ago are served (at the next
    /// Poll) without a download.
    void FetchAsync(std::chrono::seconds cacheExpiration, std::function<void(const FetchTask&)> continuation);
    /// Runs the checks asked for and ends the fetches whose downloads have ended, calling their
    /// continuations. Call once a frame.
    void Poll();
    /// Success or Failure of the last fetch that ended, Pending while one runs, or NoFetchYet.
    FetchStatus LastFetchStatus() const;
    /// Makes the last fetched values current and stores them. False when nothing new was fetched.
    bool ActivateFetched();
    ConfigValue GetValue(std::string_view key) const;

  private:
    struct Fetch {
        std::shared_ptr<WebRequest> download;  // none: served from the cache
        std::function<void(const FetchTask&)> continuation;
    };
    void RunChecks();
    void EndFetches();
    DependencyStatus CheckDependencies() const;
    FetchTask Downloaded(const WebRequest& done);
    void Store();

    Options options_;
    KeyValues defaults_;
    KeyValues activated_;
    KeyValues fetched_;
    bool hasFetched_ = false;   // fetched_ holds values not yet activated
    double fetchedAtUnix_ = 0;  // when fetched_ was downloaded
    FetchStatus status_ = FetchStatus::NoFetchYet;
    std::vector<std::function<void(DependencyStatus)>> checks_;
    std::vector<Fetch> fetches_;
};

}  // namespace sky
