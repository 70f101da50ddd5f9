#pragma once
// How the bytes of web requests travel. WebRequest checks the address and applies every rule through
// WebTransfer; a transport only moves bytes. Desktop builds use curl (on a worker thread, or polled from
// the main thread when built without threads); the web build uses the browser's fetch. A transport
// carries redirects itself (http and https only, at most WebRequest::kMaxRedirects) and honours
// WebLimits::connectTimeoutMs where it can tell when a connection is up.

#include <memory>

namespace sky {

class WebTransfer;

class WebTransport {
  public:
    virtual ~WebTransport() = default;
    /// Takes over `transfer`: downloads its URL, or runs its asset read (WebTransfer::ReadAsset) where
    /// the transport runs its own work, and finishes it exactly once. Never blocks. A transport being
    /// destroyed finishes what it still holds as "cancelled".
    virtual void Start(std::shared_ptr<WebTransfer> transfer) = 0;
    /// Called whenever a pending request is polled or dropped, on the thread that polls: a transport
    /// without threads of its own does its work here. Never blocks.
    virtual void Poll() {}

    /// The platform's transport; defined by the back end the build links.
    static std::unique_ptr<WebTransport> MakeDefault();
};

}  // namespace sky
