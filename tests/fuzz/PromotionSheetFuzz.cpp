// A promotion sheet as downloaded CSV: any text splits into rows of cells, each row with a first cell,
// no cell holding a line break.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "services/promotion/MoregameManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    sky::SheetTable table = sky::MoregameManager::SplitTable(text);
    for (const auto& row : table) {
        if (row.empty() || row[0].empty()) std::abort();
        for (const auto& cell : row) {
            if (cell.find_first_of("\r\n") != std::string::npos) std::abort();
        }
    }
    return 0;
}
