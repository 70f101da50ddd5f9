/*
 * Converts between JSON and maps of strings, and reads and replaces JSON files. FromDownload hands
 * a finished request's text to Parse, which checks it and leaves the conversion to FromJson. No
 * state is kept between calls.
 */
#include "platform/services/KeyValueDocument.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace sky {

std::optional<KeyValues> KeyValueDocument::Parse(const std::string& text, std::string& error) {
    // The false turns parse exceptions off; bad text gives a discarded value instead.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        error = "not valid JSON";
        return std::nullopt;
    }
    if (!doc.is_object()) {
        error = "not a JSON object of key -> value";
        return std::nullopt;
    }
    return FromJson(doc);
}

KeyValues KeyValueDocument::FromJson(const nlohmann::json& object) {
    KeyValues values;
    for (const auto& [key, value] : object.items()) {
        // The string "5" and the number 5 both become the text 5, so ToJson does not bring number
        // types back.
        values[key] = value.is_string() ? value.get<std::string>() : value.dump();
    }
    return values;
}

nlohmann::json KeyValueDocument::ToJson(const KeyValues& values) {
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [key, value] : values) out[key] = value;
    return out;
}

std::optional<KeyValues> KeyValueDocument::FromDownload(const WebRequest& done, std::string& error) {
    if (done.Failed()) {
        error = done.Error();
        return std::nullopt;
    }
    return Parse(done.Text(), error);
}

std::optional<nlohmann::json> KeyValueDocument::ReadFile(const std::filesystem::path& file,
                                                         std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read " + file.string();
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
    if (doc.is_discarded()) {
        error = file.string() + " is not valid JSON";
        return std::nullopt;
    }
    return doc;
}

std::string KeyValueDocument::WriteFile(const std::filesystem::path& file, const nlohmann::json& doc) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    std::filesystem::path temp = file;
    // In the same folder as the target, so the rename stays within one file system and can replace
    // the file in one step.
    temp += ".tmp";
    std::string text = doc.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return "cannot write " + temp.string() + ": " + std::strerror(errno);
    // Flushed before the rename, or a crash could leave the final name on incomplete contents.
    bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
    // close stands first so that it runs even after a failed write.
    ok = ::close(fd) == 0 && ok;
    if (!ok || std::rename(temp.c_str(), file.c_str()) != 0) {
        // Saved before the removal, which may change errno.
        std::string why = std::strerror(errno);
        std::filesystem::remove(temp, ec);
        return "cannot write " + file.string() + ": " + why;
    }
    return "";
}

}  // namespace sky
