#pragma once
// The web build's transport: the browser's fetch, advanced whenever a request is polled (the web build
// has no threads). Asset reads finish inside Start.

#include <memory>
#include <string>
#include <vector>

#include "platform/WebTransport.h"

namespace sky {

class FetchTransport : public WebTransport {
  public:
    ~FetchTransport() override;
    void Start(std::shared_ptr<WebTransfer> transfer) override;
    void Poll() override;

  private:
    struct Fetch {
        int id;  // the script's number for it
        std::shared_ptr<WebTransfer> transfer;
    };
    /// Hands over what arrived; true once the transfer is finished.
    static bool Advance(Fetch& f);
    static bool Close(Fetch& f, const std::string& error);

    std::vector<Fetch> fetches_;
};

}  // namespace sky
