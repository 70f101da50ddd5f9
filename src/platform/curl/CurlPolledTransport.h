#pragma once
// Curl without threads: transfers advance only when a request is polled (a routine's
// `while (!r->IsDone()) co_await NextFrame();` polls once a frame). For builds without threads.

#include "platform/WebTransport.h"
#include "platform/curl/CurlMulti.h"

namespace sky {

class CurlPolledTransport : public WebTransport {
  public:
    void Start(std::shared_ptr<WebTransfer> transfer) override { multi_.Add(std::move(transfer)); }
    void Poll() override { multi_.Pump(0); }

  private:
    CurlMulti multi_;
};

}  // namespace sky
