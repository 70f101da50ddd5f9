/*
 * Gathers the body of one download, enforces its limits and turns the bytes into the requested
 * result. The transport passes data to Receive and calls KeepGoing to check the time limits; false
 * from either means stop, with the reason already recorded by Abort. Finish comes last: it settles
 * the error, converts the body and sets done_, after which the outcome must not change. ReadAsset
 * takes a local file through the same Receive and Finish.
 */
#include "platform/WebTransfer.h"

#include <exception>
#include <fstream>

#include "platform/ImageDecoder.h"
#include "platform/UrlPolicy.h"

namespace sky {
namespace {

std::string CapError(std::size_t maxBytes) {
    return "download larger than " + std::to_string(maxBytes) + " bytes";
}

long long Milliseconds(WebTransfer::Clock::duration d) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
}

}  // namespace

WebTransfer::WebTransfer(Kind kind, std::string url, const WebLimits& limits, std::filesystem::path assetRoot)
    : kind_(kind), url_(std::move(url)), limits_(limits), assetRoot_(std::move(assetRoot)) {}

bool WebTransfer::IsAsset() const {
    return url_.starts_with(UrlPolicy::kAssetScheme);
}

void WebTransfer::Begin(Clock::time_point now) {
    begun_ = windowStart_ = now;
    // The rate is measured from the bytes held now, so anything received earlier does not count
    // towards the first window.
    windowBytes_ = bytes_.size();
}

bool WebTransfer::Abort(std::string reason) {
    // The first reason wins, so a later stop cannot hide the cause. The constant false lets
    // callers write `return Abort(...)`.
    if (abortReason_.empty()) abortReason_ = std::move(reason);
    return false;
}

bool WebTransfer::Receive(const void* data, std::size_t size) {
    // Relaxed order is enough because the flag only asks for a stop; no other data is read on the
    // strength of it.
    if (cancelled_.load(std::memory_order_relaxed)) return Abort("cancelled");
    // Subtracting cannot wrap, since refused chunks are never appended and the size stays within
    // the cap; adding the two sizes could overflow. With a cap of 100 and 90 bytes held, 10 more
    // pass and 11 abort.
    if (size > limits_.maxBytes - bytes_.size()) return Abort(CapError(limits_.maxBytes));
    std::size_t before = bytes_.size();
    const auto* first = static_cast<const std::uint8_t*>(data);
    try {
        bytes_.insert(bytes_.end(), first, first + size);
    } catch (const std::exception&) {
        return Abort("out of memory");  // fails this download only; nothing may escape into the transport
    }
    // Refuse a non-image as soon as its first bytes show it, rather than after the whole body.
    constexpr std::size_t kSniffBytes = 8;
    // True only for the chunk that crosses the eighth byte: going from 5 to 9 bytes checks the
    // signature, and later chunks skip it. A body shorter than 8 bytes is left to the decoder in
    // TakeBody.
    if (kind_ != Kind::Text && before < kSniffBytes && bytes_.size() >= kSniffBytes &&
        ImageDecoder::Sniff(bytes_) == ImageFormat::Unknown) {
        return Abort("not a PNG or JPEG image");
    }
    return true;
}

bool WebTransfer::KeepGoing(Clock::time_point now) {
    if (cancelled_.load(std::memory_order_relaxed)) return Abort("cancelled");
    // A default time point means the clock has not started, so the first call starts it if Begin
    // has not run.
    if (begun_ == Clock::time_point{}) Begin(now);
    if (now - begun_ > std::chrono::milliseconds(limits_.totalTimeoutMs)) {
        return Abort("timed out after " + std::to_string(Milliseconds(now - begun_)) + " ms");
    }
    return !TooSlow(now);
}

// Whole windows of lowSpeedSeconds: a window that ends below the rate aborts, any other starts the next.
bool WebTransfer::TooSlow(Clock::time_point now) {
    auto window = now - windowStart_;
    if (window < std::chrono::seconds(limits_.lowSpeedSeconds)) return false;
    double seconds = std::chrono::duration<double>(window).count();
    // Uses the window's real length, since calls may come late. At 512 bytes/s a window of 15 s
    // needs 7680 bytes, and one that ends after 16 s needs 8192.
    if (static_cast<double>(bytes_.size() - windowBytes_) < limits_.lowSpeedBytesPerSecond * seconds) {
        Abort("too slow: under " + std::to_string(limits_.lowSpeedBytesPerSecond) + " bytes/s for " +
              std::to_string(limits_.lowSpeedSeconds) + " s");
        return true;
    }
    windowStart_ = now;
    windowBytes_ = bytes_.size();
    return false;
}

void WebTransfer::Finish(long status, std::string transportError) {
    status_ = status;
    // Our own reason comes before the transport's error, which may merely report that we stopped
    // it. The HTTP status counts only when neither is set, and asset reads skip it because they
    // finish with status 0.
    std::string error = !abortReason_.empty()     ? std::move(abortReason_)
                        : !transportError.empty() ? std::move(transportError)
                        : IsAsset() || (status >= 200 && status <= 299)
                            ? std::string()
                            : "HTTP status " + std::to_string(status);
    try {
        // The body is converted only when nothing has failed so far, so a failed request exposes
        // no partial text or picture.
        if (error.empty()) error = TakeBody();
    } catch (const std::exception& e) {
        // Running out of memory while decoding fails this download only, never the worker thread.
        error = std::string("download failed: ") + e.what();
    }
    error_ = std::move(error);
    bytes_ = {};
    // Must stay the last write: the release store makes the results above visible to a thread that
    // sees the flag through an acquire load.
    done_.store(true, std::memory_order_release);
}

// The body in the form the request asked for; the error text when it is not a sound picture.
std::string WebTransfer::TakeBody() {
    switch (kind_) {
        case Kind::Text:
            text_.assign(bytes_.begin(), bytes_.end());
            return {};
        case Kind::Image: {
            ImageDecodeResult decoded = ImageDecoder::Decode(bytes_, limits_.image);
            if (decoded.Ok()) image_ = std::make_shared<const RgbImage>(std::move(decoded.image));
            return std::move(decoded.error);
        }
        case Kind::Encoded: {
            // Only the header is read here, so damaged pixel data does not show until the picture
            // is decoded. The bytes are handed over rather than copied, which leaves bytes_
            // without the body.
            ImageSize size = ImageDecoder::ReadSize(bytes_, limits_.image);
            if (size.Ok())
                encoded_ = std::make_shared<const EncodedImage>(std::move(bytes_), size, limits_.image);
            return std::move(size.error);
        }
    }
    return {};
}

void WebTransfer::ReadAsset() {
    auto resolved =
        UrlPolicy::ResolveAsset(assetRoot_, std::string_view(url_).substr(UrlPolicy::kAssetScheme.size()));
    if (!resolved.error.empty()) return Finish(0, resolved.error);
    std::error_code missing;
    // The error_code overload does not throw; a folder, like a missing file, gives false.
    if (!std::filesystem::is_regular_file(resolved.path, missing)) return Finish(0, "asset not found");
    std::ifstream in(resolved.path, std::ios::binary);
    constexpr std::size_t kChunk = 64 * 1024;
    std::vector<char> chunk(kChunk);
    while (in) {
        in.read(chunk.data(), static_cast<std::streamsize>(kChunk));
        // The last read usually comes up short and ends the loop, but gcount still gives the bytes
        // it got, so they are passed on first. A count of 0 is harmless.
        if (!Receive(chunk.data(), static_cast<std::size_t>(in.gcount()))) break;
    }
    // Reaching the end of the file does not set bad(), only a real read error does. If Receive
    // refused a chunk, the empty text passed here gives way to the reason Abort recorded.
    Finish(0, in.bad() ? "asset could not be read" : "");
}

}  // namespace sky
