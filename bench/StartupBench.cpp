// Start-up of the real game binary, process start included (shared libraries, content checks, the
// store): the time until its first snapshot line arrives. Headless, the script runs the frames the
// session needs to show the interactive main menu, with a fresh store and with an existing one; in a
// window (under a display, e.g. xvfb-run) it runs one frame, so the time is that of the first frame
// presented. One iteration is one launch. SKY_STARTUP_BINARY names another build of the game to launch
// (e.g. a copy of the one before a change), so two builds compare on the same machine and load.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/GameSession.h"

extern char** environ;

namespace {
namespace fs = std::filesystem;

const char* Binary() {
    const char* other = std::getenv("SKY_STARTUP_BINARY");
    return other && *other ? other : SKY_BINARY;
}

// Frames a headless session runs before its main menu takes input (its loads run in lockstep, so this
// is the same on every machine).
int FramesToMenu() {
    static const int frames = [] {
        bench::GameSession session(sky::CommandLine{}, "skyraid-startup-bench-count");
        return session.RunToMenu();
    }();
    return frames;
}

// Launches the game with `args`, feeds it `script` and returns the seconds until its first snapshot
// line; negative when it printed none.
double Launch(const std::vector<std::string>& args, const std::string& script) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return -1;
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_adddup2(&files, in[0], 0);
    posix_spawn_file_actions_adddup2(&files, out[1], 1);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    for (int fd : {in[0], in[1], out[0], out[1]}) posix_spawn_file_actions_addclose(&files, fd);
    std::vector<char*> argv{const_cast<char*>(Binary())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, Binary(), &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    close(in[0]);
    close(out[1]);
    double seconds = -1;
    if (spawned == 0) {
        (void)!write(in[1], script.data(), script.size());
        close(in[1]);
        std::string text;
        char buffer[4096];
        for (ssize_t n; seconds < 0 && (n = read(out[0], buffer, sizeof buffer)) > 0;) {
            text.append(buffer, static_cast<size_t>(n));
            if (text.find("\n{") != std::string::npos || text.rfind('{', 0) == 0)
                seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        int status = 0;
        waitpid(pid, &status, 0);
    } else {
        close(in[1]);
    }
    close(out[0]);
    return seconds;
}

void Run(benchmark::State& state, bool window, bool freshStore) {
    const fs::path data = fs::temp_directory_path() / "skyraid-startup-bench";
    const std::string frames = window ? "1" : std::to_string(FramesToMenu());
    std::vector<std::string> args{"--data-dir", data.string(), "--platform", "desktop", "--script", "-"};
    if (!window) args.insert(args.begin(), "--headless");
    const std::string script = "frames " + frames + "\ndump\nquit\n";
    if (window && !std::getenv("DISPLAY")) {
        state.SkipWithError("no display (run under xvfb-run)");
        return;
    }
    fs::remove_all(data);
    if (!freshStore) Launch(args, script);  // leaves the store behind
    std::vector<double> times;
    for (auto _ : state) {
        if (freshStore) fs::remove_all(data);
        const double s = Launch(args, script);
        if (s < 0) {
            state.SkipWithError("the game printed no snapshot");
            break;
        }
        state.SetIterationTime(s);
    }
    state.counters["frames"] = std::stod(frames);
    fs::remove_all(data);
}

void BM_HeadlessToMenu(benchmark::State& state) {
    Run(state, false, state.range(0) != 0);
}
BENCHMARK(BM_HeadlessToMenu)
    ->ArgName("fresh_store")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(15)
    ->Repetitions(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_WindowFirstFrame(benchmark::State& state) {
    Run(state, true, false);
}
BENCHMARK(BM_WindowFirstFrame)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
