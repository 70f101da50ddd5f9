#pragma once
// Appends one JSON object per line to a file, each line written whole with a single append, so lines
// from several writers never interleave and a crash loses at most the line being written.
// Thread-safe. A write that fails is reported once through Log::Line and the next ones are dropped.

#include <filesystem>
#include <mutex>
#include <nlohmann/json_fwd.hpp>

namespace sky {

class JsonLinesFile {
  public:
    /// The folder is created on the first append when missing.
    explicit JsonLinesFile(std::filesystem::path file);

    const std::filesystem::path& file() const { return file_; }
    /// Appends `line` (dumped compact, UTF-8 checked: invalid bytes are replaced) and a line feed.
    bool Append(const nlohmann::json& line);

  private:
    std::filesystem::path file_;
    std::mutex mutex_;
    bool failed_ = false;
};

}  // namespace sky
