#pragma once
// Composition of a session: engine, content, scenes, and the headless or windowed frame loop.

#include <memory>

#include "app/CommandLine.h"

namespace sky {

class Engine;

class App {
public:
    /// Runs a whole session; returns the process exit status.
    static int Run(const CommandLine& command, const char* argv0);
    /// The engine with the game's components, scenes, pilot and services, content checked, nothing
    /// started yet. Null when start-up fails, with one message printed and `status` set.
    static std::unique_ptr<Engine> Prepare(const CommandLine& command, const char* argv0, int& status);
};

}  // namespace sky
