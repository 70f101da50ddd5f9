#pragma once
// Composition of a session: engine, content, scenes, and the headless or windowed frame loop.

#include "app/CommandLine.h"

namespace sky {

class App {
public:
    /// Runs a whole session; returns the process exit status.
    static int Run(const CommandLine& command, const char* argv0);
};

}  // namespace sky
