/*
 * Turns a JSON value into one line of text and appends it to the file under a lock, giving up for
 * good after the first failure.
 */
#include "platform/services/JsonLinesFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>

#include "platform/Log.h"

namespace sky {

JsonLinesFile::JsonLinesFile(std::filesystem::path file) : file_(std::move(file)) {}

bool JsonLinesFile::Append(const nlohmann::json& line) {
    // Indent -1 keeps the object on one line, and the replace handler avoids an exception on
    // invalid UTF-8.
    std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    std::lock_guard lock(mutex_);
    if (failed_) return false;
    std::error_code ec;
    std::filesystem::create_directories(file_.parent_path(), ec);
    int fd = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    bool ok = fd >= 0;
    if (ok) {
        ssize_t n = ::write(fd, text.data(), text.size());
        // A short write counts as a failure too.
        ok = n == static_cast<ssize_t>(text.size());
        ::close(fd);
    }
    if (!ok) {
        failed_ = true;
        Log::Line("analytics: cannot write " + file_.string() + ": " + std::strerror(errno));
    }
    return ok;
}

}  // namespace sky
