#include "platform/UrlLauncher.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <vector>
#if SKY_THREADS
#include <atomic>
#include <thread>
#endif

#include "platform/Log.h"

extern char** environ;

namespace sky::url_launcher {
namespace {

// Only our own openers are ever reaped: waiting on any child (-1) could take another part's.
bool Reaped(pid_t pid, int options) {
    int status = 0;
    pid_t result = 0;
    while ((result = waitpid(pid, &status, options)) < 0 && errno == EINTR) {
    }
    return result != 0;  // ended, or not ours to wait for any more
}

#if SKY_THREADS
std::atomic<int> gRunningOpeners{0};

// A waiter per child, so no zombie is left.
void Track(pid_t pid) {
    ++gRunningOpeners;
    std::thread([pid] {
        Reaped(pid, 0);
        --gRunningOpeners;
    }).detach();
}

int Count() {
    return gRunningOpeners.load();
}
#else
std::vector<pid_t> gOpeners;

// Without threads the openers are reaped whenever they are counted or another one starts.
void Track(pid_t pid) {
    gOpeners.push_back(pid);
}

int Count() {
    std::erase_if(gOpeners, [](pid_t pid) { return Reaped(pid, WNOHANG); });
    return static_cast<int>(gOpeners.size());
}
#endif

}  // namespace

// The child gets no input, keeps stdout off the session's output, and inherits none of our other
// descriptors (sockets, the preference database).
bool Open(const std::string& program, const std::string& url) {
    Count();  // reaps what has ended
    std::string arg0 = program;
    std::string arg1 = url;
    char* argv[] = {arg0.data(), arg1.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
#ifdef __GLIBC__  // a glibc extension
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
#endif
    pid_t pid = 0;
    int error = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        Log::Line("OpenUrl: could not start " + program + ": " + std::strerror(error));
        return false;
    }
    Track(pid);
    return true;
}

int Running() {
    return Count();
}

}  // namespace sky::url_launcher
