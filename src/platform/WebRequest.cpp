/*
 * Wraps one WebTransfer per request in a shared handle and gives it to the transport that all
 * requests share. Start fills in the time-outs and either ends a refused URL at once or starts the
 * transfer. The owner then calls IsDone, which polls the transport while the transfer is pending.
 * The outcome accessors go through IsDone too, so none of them reads a result before it is
 * published. Destroying a pending request cancels its transfer.
 */
#include "platform/WebRequest.h"

#include <chrono>
#include <thread>

#include "platform/UrlPolicy.h"
#include "platform/WebTransfer.h"
#include "platform/WebTransport.h"

namespace sky {
namespace {

// Made on first use, destroyed at static destruction (which cancels what is in flight).
std::unique_ptr<WebTransport>& TransportSlot() {
    // A reference to the pointer itself is handed out, so UseTransport can swap what later calls
    // see.
    static std::unique_ptr<WebTransport> transport = WebTransport::MakeDefault();
    return transport;
}
WebTransport& Transport() {
    return *TransportSlot();
}

// A value left at 0 must not open a request up to hanging forever.
WebLimits WithoutZeroTimeouts(WebLimits limits) {
    const WebLimits defaults;
    // Negative values are replaced as well: a connectTimeoutMs of 0 or -1 becomes 10000, while 5
    // stays 5. maxBytes is not touched, so a cap of 0 stays 0.
    auto fix = [](int& value, int fallback) { value = value > 0 ? value : fallback; };
    fix(limits.connectTimeoutMs, defaults.connectTimeoutMs);
    fix(limits.totalTimeoutMs, defaults.totalTimeoutMs);
    fix(limits.lowSpeedBytesPerSecond, defaults.lowSpeedBytesPerSecond);
    fix(limits.lowSpeedSeconds, defaults.lowSpeedSeconds);
    return limits;
}

// Accessors that return references need an object that outlives the call when there is no result.
const std::string kNoText;
const RgbImage kNoImage;

}  // namespace

std::shared_ptr<WebRequest> WebRequest::Text(std::string url, const WebLimits& limits,
                                             std::filesystem::path assetRoot) {
    return Start(Kind::Text, std::move(url), limits, std::move(assetRoot));
}

std::shared_ptr<WebRequest> WebRequest::Image(std::string url, const WebLimits& limits,
                                              std::filesystem::path assetRoot) {
    return Start(Kind::Image, std::move(url), limits, std::move(assetRoot));
}

std::shared_ptr<WebRequest> WebRequest::Picture(std::string url, const WebLimits& limits,
                                                std::filesystem::path assetRoot) {
    return Start(Kind::Encoded, std::move(url), limits, std::move(assetRoot));
}

std::shared_ptr<WebRequest> WebRequest::Start(Kind kind, std::string url, const WebLimits& limits,
                                              std::filesystem::path assetRoot) {
    auto transfer = std::make_shared<WebTransfer>(kind, std::move(url), WithoutZeroTimeouts(limits),
                                                  std::move(assetRoot));
    if (!transfer->IsAsset() && !UrlPolicy::IsWebUrl(transfer->url())) {
        // The caller still gets an ordinary handle, already done and failed with status 0, so a
        // refused URL needs no separate handling.
        transfer->Finish(0, "only http, https and asset: URLs can be downloaded");
    } else {
        Transport().Start(transfer);
    }
    // make_shared cannot reach the private constructor, hence the plain new.
    return std::shared_ptr<WebRequest>(new WebRequest(std::move(transfer)));
}

std::unique_ptr<WebTransport> WebRequest::UseTransport(std::unique_ptr<WebTransport> transport) {
    // After the swap the parameter holds the previous transport, and the caller decides when it is
    // destroyed.
    std::swap(TransportSlot(), transport);
    return transport;
}

WebRequest::WebRequest(std::shared_ptr<WebTransfer> transfer) : transfer_(std::move(transfer)) {}

WebRequest::~WebRequest() {
    if (transfer_->IsDone()) return;
    transfer_->Cancel();
    Transport().Poll();  // a polled transport lets go of the connection now, not at some later poll
}

bool WebRequest::IsDone() const {
    // The state is read again after the poll because the poll itself may finish the transfer; the
    // caller then learns of it in this call.
    if (!transfer_->IsDone()) Transport().Poll();
    return transfer_->IsDone();
}
bool WebRequest::Failed() const {
    return IsDone() && !transfer_->error().empty();
}
const std::string& WebRequest::Error() const {
    return IsDone() ? transfer_->error() : kNoText;
}
const std::string& WebRequest::Text() const {
    return IsDone() ? transfer_->text() : kNoText;
}
const RgbImage& WebRequest::Image() const {
    // The picture is null after a failure or for another kind of request, so it is tested before
    // being dereferenced.
    return IsDone() && transfer_->image() ? *transfer_->image() : kNoImage;
}
std::shared_ptr<const RgbImage> WebRequest::SharedImage() const {
    return IsDone() ? transfer_->image() : nullptr;
}
std::shared_ptr<const EncodedImage> WebRequest::Encoded() const {
    return IsDone() ? transfer_->encoded() : nullptr;
}
long WebRequest::HttpStatus() const {
    return IsDone() ? transfer_->status() : 0;
}
void WebRequest::SettleIfLocal() const {
    if (UrlPolicy::Scheme(Url()) != "asset") return;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    // IsDone polls on each round, so the wait also advances a transport that has no threads. When
    // the two seconds run out the request may still be pending, and callers must check IsDone as
    // usual.
    while (!IsDone() && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

const std::string& WebRequest::Url() const {
    return transfer_->url();
}
WebRequest::Kind WebRequest::GetKind() const {
    return transfer_->kind();
}

}  // namespace sky
