#pragma once
// A scratch folder for one fuzzing process: /tmp/skyraid-fuzz/<name>-<pid>. libFuzzer may leave without
// running exit handlers, so each new process first removes the folders of processes that are gone.

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

namespace sky::fuzz {

inline std::filesystem::path ScratchDir(const std::string& name) {
    namespace fs = std::filesystem;
    fs::path base = fs::temp_directory_path() / "skyraid-fuzz";
    fs::create_directories(base);
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(base, ec)) {
        std::string leaf = e.path().filename().string();
        size_t dash = leaf.rfind('-');
        pid_t pid = dash == std::string::npos ? 0 : static_cast<pid_t>(std::atol(leaf.c_str() + dash + 1));
        if (pid > 0 && kill(pid, 0) != 0 && errno == ESRCH) fs::remove_all(e.path(), ec);
    }
    fs::path dir = base / (name + "-" + std::to_string(getpid()));
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    return dir;
}

}  // namespace sky::fuzz
