#pragma once
// The cleaning rule for texts handed to the ads SDK and for the remote settings record.

#include <optional>
#include <string>
#include <string_view>

namespace sky {

class MyAPIExtention {
  public:
    /// Every carriage return removed, wherever it stands; nothing else changes. No input: "".
    static std::string CheckCorrect(std::optional<std::string_view> input);
};

}  // namespace sky
