// The preference store opening a damaged file: the input is the store file and its -wal. Opening never
// throws: it gives a usable store (moving a damaged file aside) or one that keeps this session's
// writes in memory and says why; reads and writes afterwards must work either way.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/FuzzDir.h"
#include "platform/Preferences.h"

namespace {
namespace fs = std::filesystem;

void Write(const fs::path& p, const std::uint8_t* data, std::size_t size) {
    std::ofstream(p, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), size);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Layout: 4 bytes (little endian) give the length of the store file; the rest is its -wal.
    if (size < 4) return 0;
    std::uint32_t split = 0;
    std::memcpy(&split, data, 4);
    data += 4;
    size -= 4;
    std::size_t fileSize = split % (size + 1);
    static const fs::path dir = sky::fuzz::ScratchDir("prefs");
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::path file = dir / "prefs.db";
    Write(file, data, fileSize);
    if (size > fileSize) Write(dir / "prefs.db-wal", data + fileSize, size - fileSize);
    sky::Preferences prefs(file);
    prefs.GetInt("Money");
    prefs.GetFloat("Volume");
    prefs.GetString("Name");
    prefs.All();
    prefs.SetInt("Money", 750);
    if (prefs.GetInt("Money") != 750) std::abort();  // every store serves its own writes
    prefs.DeleteKey("Money");
    return 0;
}
