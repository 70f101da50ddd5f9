#pragma once
// The remote settings' document: one JSON object of key -> value. A string value is taken as its
// text; any other JSON value (number, object, ...) as its JSON text. Shared by RemoteConfig and
// RemoteSettings: parsing, reading a finished download, and a crash-safe file write.

#include <filesystem>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

#include "platform/WebRequest.h"

namespace sky {

using KeyValues = std::map<std::string, std::string, std::less<>>;

class KeyValueDocument {
  public:
    /// The key/value pairs of `text`, or nothing (with `error` set) unless it is one JSON object.
    static std::optional<KeyValues> Parse(const std::string& text, std::string& error);
    /// Pairs as a JSON object of strings.
    static nlohmann::json ToJson(const KeyValues& values);
    static KeyValues FromJson(const nlohmann::json& object);

    /// The pairs a finished download brought; nothing (with `error` set) when it failed or is not a
    /// document.
    static std::optional<KeyValues> FromDownload(const WebRequest& done, std::string& error);

    /// Reads a JSON file; nothing (with `error` set) when missing, unreadable or not JSON.
    static std::optional<nlohmann::json> ReadFile(const std::filesystem::path& file, std::string& error);
    /// Writes `doc` to a temporary file, flushes it to disk and renames it over `file`, so a crash
    /// leaves either the old or the new file whole. Returns "" or what went wrong.
    static std::string WriteFile(const std::filesystem::path& file, const nlohmann::json& doc);
};

}  // namespace sky
