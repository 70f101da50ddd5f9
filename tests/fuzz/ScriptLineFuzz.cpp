// Script lines as a scripted session reads them: any text ends the session finished or failed with a
// message, never a crash. A few frames run between commands so that frame counts and pointer events
// take effect on a small scene.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "app/ScriptFile.h"
#include "app/ScriptSession.h"
#include "fuzz/FuzzDir.h"
#include "platform/Engine.h"
#include "scenes/GameComponents.h"
#include "services/ServiceSession.h"

namespace {
// Long enough for every command to run, short enough that "frames 1000000" costs nothing.
constexpr int kMaxFrames = 8;

const std::filesystem::path& DataDir() {
    static const std::filesystem::path dir = sky::fuzz::ScratchDir("script");
    return dir;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Each input starts from an empty store, so that one input alone reproduces what it finds.
    for (const auto& e : std::filesystem::directory_iterator(DataDir()))
        std::filesystem::remove_all(e.path());
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    sky::ScriptFile file;
    file.Use(in);
    std::ostringstream out, err;
    sky::Engine engine(sky::Engine::Options{.assetsDir = SKY_SOURCE_ASSETS, .dataDir = DataDir()});
    sky::GameComponents::RegisterAll(engine.registry());
    sky::ScriptSession session(engine, file, out, err);
    sky::ServiceSession::AddCommands(session);
    for (int frame = 0; frame < kMaxFrames && session.BeforeFrame() == sky::ScriptSession::Status::Running;
         ++frame)
        engine.Frame(1.0f / 60.0f);
    return 0;
}
