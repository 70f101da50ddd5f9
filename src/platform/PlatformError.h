#pragma once
// A platform service that is absent on this build or failed; the message names the call.

#include <stdexcept>

namespace sky {

class PlatformError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace sky
