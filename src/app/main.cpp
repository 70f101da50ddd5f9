/*
 * Runs the app with the parsed command line, unless parsing already settled the exit code.
 */
#include "app/App.h"
#include "app/CommandLine.h"

int main(int argc, char** argv) {
    std::optional<int> exitCode;
    sky::CommandLine command = sky::CommandLine::Parse(argc, argv, exitCode);
    if (exitCode) return *exitCode;
    return sky::App::Run(command, argv[0]);
}
