// The remote ad settings record: any text gives a record (problems named) or nothing, and a record
// read back from its own JSON form is the same record.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "services/ads/APIInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string problems;
    auto info = sky::APIInfo::FromJson(std::string_view(reinterpret_cast<const char*>(data), size), problems);
    if (!info) return 0;
    std::string again;
    auto back = sky::APIInfo::FromJson(info->ToJson(), again);
    if (!back || !again.empty() || !(*back == *info)) std::abort();
    return 0;
}
