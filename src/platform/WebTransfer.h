#pragma once
// One web request's state and every rule it follows, whichever transport carries its bytes: the byte
// cap counted as the body arrives, the image signature sniff, the total and low-speed time-outs,
// cancellation, the 2xx rule and decoding. A transport (WebTransport) only moves bytes: it calls
// Begin when the transfer really starts, Receive for every piece of body, KeepGoing regularly (at
// least every ~100 ms while it runs), and Finish exactly once; all of them from one thread at a time.
// The owner's side (Cancel, IsDone and the results) may be on another thread.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/EncodedImage.h"
#include "platform/RgbImage.h"
#include "platform/WebRequest.h"

namespace sky {

class WebTransfer {
  public:
    using Clock = std::chrono::steady_clock;
    using Kind = WebRequest::Kind;

    /// `limits` must have its time-outs filled in (no zeros). `assetRoot` serves "asset:" URLs.
    WebTransfer(Kind kind, std::string url, const WebLimits& limits, std::filesystem::path assetRoot);

    Kind kind() const { return kind_; }
    const std::string& url() const { return url_; }
    const WebLimits& limits() const { return limits_; }
    /// An "asset:" read: the transport runs ReadAsset where it runs its own work, instead of a download.
    bool IsAsset() const;

    // --- the transport's side ---------------------------------------------------------------------
    /// The transfer leaves the queue: the time-outs count from here.
    void Begin(Clock::time_point now = Clock::now());
    /// A piece of the (decoded) body. False: abort the transfer (cap reached, not an image, cancelled).
    bool Receive(const void* data, std::size_t size);
    /// False: abort the transfer (cancelled, total time-out, too slow).
    bool KeepGoing(Clock::time_point now = Clock::now());
    /// Ends the transfer. `status` is the final HTTP status (0 when there was none); `transportError`
    /// says what went wrong below HTTP, "" when the exchange completed (whatever its status).
    void Finish(long status, std::string transportError);
    /// Reads the asset file through Receive and finishes.
    void ReadAsset();

    // --- the owner's side -------------------------------------------------------------------------
    void Cancel() { cancelled_.store(true, std::memory_order_relaxed); }
    bool IsDone() const { return done_.load(std::memory_order_acquire); }
    /// The outcome, valid once IsDone().
    const std::string& error() const { return error_; }
    const std::string& text() const { return text_; }
    const std::shared_ptr<const RgbImage>& image() const { return image_; }
    const std::shared_ptr<const EncodedImage>& encoded() const { return encoded_; }
    long status() const { return status_; }

  private:
    bool Abort(std::string reason);
    std::string TakeBody();
    bool TooSlow(Clock::time_point now);

    Kind kind_;
    std::string url_;
    WebLimits limits_;
    std::filesystem::path assetRoot_;
    std::atomic<bool> cancelled_{false};
    std::atomic<bool> done_{false};

    // The transport's thread only, until done_ is set.
    std::vector<std::uint8_t> bytes_;
    std::string abortReason_;  // why Receive or KeepGoing said stop
    Clock::time_point begun_{};
    Clock::time_point windowStart_{};  // the low-speed check compares whole windows of lowSpeedSeconds
    std::size_t windowBytes_ = 0;

    // Written before done_ is set; read by the owner only after it is seen set.
    std::string error_;
    std::string text_;
    std::shared_ptr<const RgbImage> image_;
    std::shared_ptr<const EncodedImage> encoded_;
    long status_ = 0;
};

}  // namespace sky
