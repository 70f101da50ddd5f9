#pragma once
// The transfers of one curl multi handle, driven by whoever pumps it: the worker thread of
// CurlThreadTransport, or the main thread's polls in CurlPolledTransport. At most
// WebRequest::kMaxTransfers run at once; the rest wait their turn. Not thread-safe except Wakeup.
// The curl handle (and the library, see CurlOnDemand.cpp) is made by the first network transfer:
// until then asset reads run without it and a waiting Pump sleeps on a condition variable.

#include <curl/curl.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace sky {

class WebTransfer;

class CurlMulti {
  public:
    CurlMulti();
    /// Finishes every transfer still held as "cancelled".
    ~CurlMulti();
    CurlMulti(const CurlMulti&) = delete;
    CurlMulti& operator=(const CurlMulti&) = delete;

    void Add(std::shared_ptr<WebTransfer> transfer);
    /// Starts waiting transfers (asset reads run here), moves the bytes that are ready, applies the
    /// transfers' time-outs and cancellation and finishes what has ended. Then waits up to `waitMs`
    /// for network activity or a Wakeup (0: returns at once).
    void Pump(int waitMs);
    /// Ends a Pump that is waiting. Callable from any thread.
    void Wakeup();

  private:
    struct Running;
    void StartWaiting();
    CURLM* Multi();  // null when curl cannot be set up
    void Sleep(int waitMs);
    void Begin(std::shared_ptr<WebTransfer> transfer);
    void CollectEnded();
    void DropAbandoned();
    void End(Running& running, long status, std::string error);

    std::atomic<CURLM*> multi_{nullptr};
    std::mutex wakeMutex_;  // for the wait before there is a curl handle
    std::condition_variable wake_;
    bool woken_ = false;
    std::deque<std::shared_ptr<WebTransfer>> waiting_;
    std::vector<std::unique_ptr<Running>> running_;
};

}  // namespace sky
