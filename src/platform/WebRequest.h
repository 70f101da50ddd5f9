#pragma once
// Downloads of text and images by URL, polled from the main thread (typically from a routine:
// `while (!r->IsDone()) co_await NextFrame();`). Creating or polling a request never blocks. The bytes
// travel through the platform's WebTransport (curl on a worker thread on desktop, curl polled from
// IsDone when built without threads, the browser's fetch on the web); the rules below are the same
// for every transport (WebTransfer applies them).
//
// Rules every request follows: only http and https, for the first address and for every redirect; at
// most kMaxRedirects redirects; connect, total and low-speed time-outs; a byte cap counted as the body
// arrives (a server's Content-Length is not trusted); certificate checks on; a final status other than
// 2xx is a failure. Images must start with a PNG or JPEG signature and are size-checked before decoding.
//
// "asset:relative/path" reads a file below the asset folder the request is given (callers pass their
// engine's content folder) through the same transport, cap and image checks; absolute paths, ".." and
// anything resolving outside the folder are refused, and so is every asset: URL without a folder.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/EncodedImage.h"
#include "platform/ImageDecoder.h"
#include "platform/RgbImage.h"

namespace sky {

class WebTransfer;
class WebTransport;

/// Per-request limits. The defaults suit the game's promotion sheets and art on a phone connection;
/// the game takes its own values from its settings. Time-outs and the low-speed pair cannot be
/// switched off: a value <= 0 means the default.
struct WebLimits {
    std::size_t maxBytes = 16 * 1024 * 1024;  ///< body bytes after content decoding; more aborts
    int connectTimeoutMs = 10000;             ///< until the connection (and TLS) is up
    int totalTimeoutMs = 60000;               ///< the whole request, redirects included
    int lowSpeedBytesPerSecond = 512;         ///< abort when the rate stays below this...
    int lowSpeedSeconds = 15;                 ///< ...for this many whole seconds
    ImageLimits image;                        ///< for Image requests
};

class WebRequest {
  public:
    enum class Kind { Text, Image, Encoded };
    static constexpr int kMaxRedirects = 3;
    static constexpr int kMaxTransfers = 4;  ///< requests beyond this many at once wait their turn

    /// Starts downloading `url` as text (bytes handed over as they are). Never blocks. `assetRoot` is
    /// the folder "asset:" URLs are read from.
    static std::shared_ptr<WebRequest> Text(std::string url, const WebLimits& limits = {},
                                            std::filesystem::path assetRoot = {});
    /// Starts downloading `url` as a PNG or JPEG picture decoded to RgbImage. Never blocks.
    static std::shared_ptr<WebRequest> Image(std::string url, const WebLimits& limits = {},
                                             std::filesystem::path assetRoot = {});
    /// Starts downloading `url` as a PNG or JPEG picture checked as Image checks it, up to its header,
    /// and kept undecoded (EncodedImage) until its pixels are wanted. Never blocks.
    static std::shared_ptr<WebRequest> Picture(std::string url, const WebLimits& limits = {},
                                               std::filesystem::path assetRoot = {});

    /// Replaces the transport (tests, other back ends) and returns the one that was in use. Swap only
    /// while no request is pending: destroying a transport finishes what it holds as "cancelled".
    /// Main thread only.
    static std::unique_ptr<WebTransport> UseTransport(std::unique_ptr<WebTransport> transport);

    /// Dropping the last handle before completion aborts the transfer; the transport finishes on its
    /// own copy of the request's state.
    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    /// True once the request has finished, successfully or not (polls the transport while pending).
    /// The accessors below read the outcome and are stable from then on; before that they give empty
    /// values.
    bool IsDone() const;
    /// Done and unsuccessful; Error() then says why.
    bool Failed() const;
    /// One line describing the failure; empty while pending or on success.
    const std::string& Error() const;
    /// The downloaded text of a successful Text request; empty otherwise.
    const std::string& Text() const;
    /// The decoded picture of a successful Image request; empty otherwise.
    const RgbImage& Image() const;
    /// The same picture, shareable without a copy (e.g. with RawImage::texture); null unless successful.
    std::shared_ptr<const RgbImage> SharedImage() const;
    /// The picture of a successful Picture request; null otherwise.
    std::shared_ptr<const EncodedImage> Encoded() const;
    /// The final HTTP status (0 for asset: reads and for requests that got no answer).
    long HttpStatus() const;
    const std::string& Url() const;
    Kind GetKind() const;
    /// An "asset:" read is waited for (up to 2 s), so lockstep sessions see it end in the frame that
    /// asked; network requests are left to finish on their own.
    void SettleIfLocal() const;

  private:
    explicit WebRequest(std::shared_ptr<WebTransfer> transfer);
    static std::shared_ptr<WebRequest> Start(Kind kind, std::string url, const WebLimits& limits,
                                             std::filesystem::path assetRoot);
    std::shared_ptr<WebTransfer> transfer_;
};

}  // namespace sky
