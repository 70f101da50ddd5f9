#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <thread>

#include "platform/Log.h"
#include "platform/UrlLauncher.h"

extern char** environ;

namespace sky::url_launcher {
namespace {

std::atomic<int> gRunningOpeners{0};

// A waiter per child, so no zombie is left and no other code's children are ever reaped by us.
void ReapInBackground(pid_t pid) {
    ++gRunningOpeners;
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        --gRunningOpeners;
    }).detach();
}

}  // namespace

// The child gets no input, keeps stdout off the session's output, and inherits none of our other
// descriptors (sockets, the preference database).
bool Open(const std::string& program, const std::string& url) {
    std::string arg0 = program;
    std::string arg1 = url;
    char* argv[] = {arg0.data(), arg1.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    pid_t pid = 0;
    int error = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        Log::Line("OpenUrl: could not start " + program + ": " + std::strerror(error));
        return false;
    }
    ReapInBackground(pid);
    return true;
}

int Running() {
    return gRunningOpeners.load();
}

}  // namespace sky::url_launcher
