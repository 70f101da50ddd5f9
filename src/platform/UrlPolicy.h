#pragma once
// Which texts the engine lets through to the network, the file system and the system's URL opener.
// Pure functions of their arguments; callable from any thread.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace sky {

class UrlPolicy {
  public:
    /// Longest URL handed to the system's opener, in bytes.
    static constexpr std::size_t kMaxOpenUrlLength = 2048;
    /// Prefix of engine-local content read from the asset folder instead of the network.
    static constexpr std::string_view kAssetScheme = "asset:";

    /// The scheme in lower case ("https" for "HTTPS://x"), or empty when the text does not start
    /// with a well-formed scheme followed by ':'.
    static std::string Scheme(std::string_view url);

    /// True for http and https URLs, the only ones the downloader fetches.
    static bool IsWebUrl(std::string_view url);

    /// Why `url` may not be handed to the system's opener, or empty when it may: only well-formed
    /// http, https and market URLs ("scheme://authority[/path][?query][#fragment]", printable ASCII,
    /// no user part, at most kMaxOpenUrlLength bytes, never starting with '-').
    static std::string OpenRefusal(std::string_view url);

    struct AssetPath {
        std::filesystem::path path;  ///< the resolved file, set when `error` is empty
        std::string error;
    };
    /// Resolves the relative path of an asset URL (the text after "asset:") inside `root`. Refuses an
    /// unset root, empty, absolute or ".."-containing paths, backslashes and control characters, and any
    /// path whose target (symbolic links followed) lies outside the root. Existence is not checked.
    static AssetPath ResolveAsset(const std::filesystem::path& root, std::string_view relative);
};

}  // namespace sky
