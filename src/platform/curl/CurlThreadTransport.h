#pragma once
// Curl on one worker thread that drives every transfer, so the main thread never spends time on the
// network or on decoding. Polling does nothing; dropping a handle is noticed within kWaitMs.

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/WebTransport.h"
#include "platform/curl/CurlMulti.h"

namespace sky {

class CurlThreadTransport : public WebTransport {
  public:
    static constexpr int kWaitMs = 50;  ///< longest idle wait of the worker between checks

    CurlThreadTransport();
    /// Stops the worker; what is still in flight finishes as "cancelled".
    ~CurlThreadTransport() override;
    void Start(std::shared_ptr<WebTransfer> transfer) override;

  private:
    void Run();

    CurlMulti multi_;  // the worker's alone, but for Wakeup
    std::mutex mutex_;
    std::vector<std::shared_ptr<WebTransfer>> inbox_;
    std::atomic<bool> stopping_{false};
    std::thread worker_;
};

}  // namespace sky
