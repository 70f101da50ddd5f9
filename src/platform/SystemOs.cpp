#include "platform/SystemOs.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <iomanip>
#include <locale>
#include <sstream>
#include <stdexcept>
#include <vector>
#if SKY_THREADS
#include <atomic>
#include <thread>
#endif

#include "platform/Log.h"
#include "platform/UrlPolicy.h"

extern char** environ;

namespace sky {
namespace {

struct OsState {
    std::vector<std::string> openedUrls;
    bool headless = false;
    std::string opener = "xdg-open";
    std::string packageName;
    Platform platform = Platform::Desktop;
    std::string today;  // fixed by a replay
};

OsState& State() {
    static OsState state;
    return state;
}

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

int Running() {
    return gRunningOpeners.load();
}
#else
std::vector<pid_t> gOpeners;

// Without threads the openers are reaped whenever they are counted or another one starts.
void Track(pid_t pid) {
    gOpeners.push_back(pid);
}

int Running() {
    std::erase_if(gOpeners, [](pid_t pid) { return Reaped(pid, WNOHANG); });
    return static_cast<int>(gOpeners.size());
}
#endif

// The child gets no input, keeps stdout off the session's output, and inherits none of our other
// descriptors (sockets, the preference database).
bool Spawn(const std::string& program, const std::string& url) {
    std::string arg0 = program;
    std::string arg1 = url;
    char* argv[] = {arg0.data(), arg1.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
#ifdef __GLIBC__
    posix_spawn_file_actions_addclosefrom_np(&actions,
                                             3);  // a glibc extension; the web build has no processes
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

// The refused text may be huge or hold line breaks; the log gets a short, one-line rendering.
std::string Printable(std::string_view text) {
    constexpr std::size_t kShown = 120;
    std::string shown;
    for (char c : text.substr(0, kShown))
        shown += (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) ? '?' : c;
    if (text.size() > kShown) shown += "...";
    return shown;
}

}  // namespace

bool SystemOs::OpenUrl(std::string_view url) {
    if (std::string refusal = UrlPolicy::OpenRefusal(url); !refusal.empty()) {
        Log::Line("OpenUrl refused (" + refusal + "): " + Printable(url));
        return false;
    }
    OsState& state = State();
    state.openedUrls.emplace_back(url);
    if (state.headless) return true;
    Running();  // reaps what has ended
    return Spawn(state.opener, std::string(url));
}

const std::vector<std::string>& SystemOs::OpenedUrls() {
    return State().openedUrls;
}
void SystemOs::ClearOpenedUrls() {
    State().openedUrls.clear();
}
void SystemOs::SetHeadless(bool headless) {
    State().headless = headless;
}
bool SystemOs::IsHeadless() {
    return State().headless;
}
void SystemOs::SetOpener(std::string program) {
    State().opener = std::move(program);
}
int SystemOs::RunningOpeners() {
    return Running();
}
void SystemOs::SetPackageName(std::string packageName) {
    State().packageName = std::move(packageName);
}
const std::string& SystemOs::PackageName() {
    return State().packageName;
}
void SystemOs::SetPlatform(Platform platform) {
    State().platform = platform;
}
Platform SystemOs::GetPlatform() {
    return State().platform;
}

std::optional<Platform> SystemOs::ParsePlatform(std::string_view name) {
    for (Platform p : {Platform::Desktop, Platform::Android, Platform::Ios}) {
        if (name == PlatformName(p)) return p;
    }
    return std::nullopt;
}

std::string_view SystemOs::PlatformName(Platform platform) {
    switch (platform) {
        case Platform::Android:
            return "android";
        case Platform::Ios:
            return "ios";
        case Platform::Desktop:
            break;
    }
    return "desktop";
}

std::string SystemOs::Today() {
    if (!State().today.empty()) return State().today;
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::ostringstream text;
    try {
        text.imbue(std::locale(""));  // the user's own date format
    } catch (const std::runtime_error&) {
        text.imbue(std::locale::classic());
    }
    text << std::put_time(&local, "%x");
    return text.str();
}

void SystemOs::SetToday(std::string date) {
    State().today = std::move(date);
}

}  // namespace sky
