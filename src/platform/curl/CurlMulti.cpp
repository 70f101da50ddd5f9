/*
 * Takes transfers from a waiting queue through a bounded set of running curl handles to their
 * Finish; asset reads finish straight from the queue. Each Pump starts what fits, lets curl move
 * bytes, collects what curl reports as ended, then ends what the transfers' own rules have
 * stopped, and waits last. Body bytes go from curl's write callback into the WebTransfer, whose
 * answer decides whether curl goes on. The two lists have no lock, so one thread at a time must
 * drive everything but Wakeup.
 */
#include "platform/curl/CurlMulti.h"

#include <algorithm>
#include <chrono>
#include <string>

#include "platform/WebRequest.h"
#include "platform/WebTransfer.h"

namespace sky {

// Curl keeps raw pointers to this object and its errorText, so it sits behind a unique_ptr and
// stays put when running_ reallocates.
struct CurlMulti::Running {
    std::shared_ptr<WebTransfer> transfer;
    CURL* easy = nullptr;
    char errorText[CURL_ERROR_SIZE] = {};
};

namespace {

// Returning short makes curl abort the transfer.
std::size_t OnBody(char* data, std::size_t, std::size_t count, void* user) {
    return static_cast<WebTransfer*>(user)->Receive(data, count) ? count : 0;
}

// Time-outs and the byte cap are the transfer's own rules (WebTransfer); curl keeps the connection
// rules: protocols for the address and every redirect, the redirect count, the connect time-out and
// certificate checks.
void SetOptions(CURL* easy, WebTransfer& transfer, char* errorText) {
    curl_easy_setopt(easy, CURLOPT_URL, transfer.url().c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(WebRequest::kMaxRedirects));
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(transfer.limits().connectTimeoutMs));
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_FAILONERROR, 1L);      // an error page's body is never wanted
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");  // decoded bytes are what the cap counts
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);         // signals and threads do not mix
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);
}

// "" when the HTTP exchange completed, whatever its status: the transfer judges the status.
std::string TransportError(CURLcode code, const char* errorText) {
    // With CURLOPT_FAILONERROR a 404 arrives as CURLE_HTTP_RETURNED_ERROR: it gives "" here and
    // the transfer gets status 404.
    if (code == CURLE_OK || code == CURLE_HTTP_RETURNED_ERROR) return {};
    return errorText[0] != '\0' ? errorText : curl_easy_strerror(code);
}

}  // namespace

CurlMulti::CurlMulti() = default;

CurlMulti::~CurlMulti() {
    while (!running_.empty()) End(*running_.back(), 0, "cancelled");
    for (auto& transfer : waiting_) transfer->Finish(0, "cancelled");
    // Cleaned up only now, because End above still detaches easy handles from it.
    if (CURLM* multi = multi_.load()) {
        curl_multi_cleanup(multi);
        curl_global_cleanup();
    }
}

CURLM* CurlMulti::Multi() {
    if (!multi_.load() && curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK) {
        CURLM* multi = curl_multi_init();
        // Keeps global init and cleanup paired; multi_ stays null, so the next network transfer
        // tries the set-up again.
        if (!multi) curl_global_cleanup();
        multi_.store(multi);
    }
    return multi_.load();
}

void CurlMulti::Add(std::shared_ptr<WebTransfer> transfer) {
    waiting_.push_back(std::move(transfer));
}

void CurlMulti::Wakeup() {
    if (CURLM* multi = multi_.load()) {
        curl_multi_wakeup(multi);
        return;
    }
    std::lock_guard lock(wakeMutex_);
    // The flag keeps a wake-up that comes before Sleep starts waiting, which a bare notify would
    // lose.
    woken_ = true;
    wake_.notify_all();
}

void CurlMulti::Pump(int waitMs) {
    StartWaiting();
    // Read after StartWaiting, which may just have made the handle.
    CURLM* multi = multi_.load();
    if (!multi) return Sleep(waitMs);
    int stillRunning = 0;
    curl_multi_perform(multi, &stillRunning);
    CollectEnded();
    // Runs after CollectEnded, so a transfer that has completed keeps its real status instead of
    // being ended with 0.
    DropAbandoned();
    if (waitMs > 0) curl_multi_poll(multi, nullptr, 0, waitMs, nullptr);
}

void CurlMulti::Sleep(int waitMs) {
    std::unique_lock lock(wakeMutex_);
    if (waitMs > 0) wake_.wait_for(lock, std::chrono::milliseconds(waitMs), [this] { return woken_; });
    woken_ = false;
}

void CurlMulti::StartWaiting() {
    // Asset reads take no slot, so a run of them drains in one Pump, but they too wait while every
    // slot is taken.
    while (!waiting_.empty() && running_.size() < static_cast<std::size_t>(WebRequest::kMaxTransfers)) {
        std::shared_ptr<WebTransfer> transfer = std::move(waiting_.front());
        waiting_.pop_front();
        if (transfer->IsAsset()) {
            transfer->ReadAsset();
        } else if (transfer->KeepGoing()) {  // a handle dropped while it waited never connects
            Begin(std::move(transfer));
        } else {
            transfer->Finish(0, "");
        }
    }
}

void CurlMulti::Begin(std::shared_ptr<WebTransfer> transfer) {
    auto running = std::make_unique<Running>();
    // Copied, not moved: `transfer` is still needed below.
    running->transfer = transfer;
    CURLM* multi = Multi();
    running->easy = multi ? curl_easy_init() : nullptr;
    if (!running->easy) return transfer->Finish(0, "network unavailable");
    transfer->Begin();
    SetOptions(running->easy, *transfer, running->errorText);
    // Lets CollectEnded get from curl's easy handle back to this entry.
    curl_easy_setopt(running->easy, CURLOPT_PRIVATE, running.get());
    curl_multi_add_handle(multi, running->easy);
    running_.push_back(std::move(running));
}

void CurlMulti::CollectEnded() {
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_.load(), &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        Running* running = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &running);
        long status = 0;
        curl_easy_getinfo(message->easy_handle, CURLINFO_RESPONSE_CODE, &status);
        // Removing the handle in End invalidates `message`, so its result is read here, before the
        // call.
        End(*running, status, TransportError(message->data.result, running->errorText));
    }
}

void CurlMulti::DropAbandoned() {
    // Goes backwards because End erases the entry: if index 1 of 3 ends, the old index 2 moves to
    // 1, already checked.
    for (std::size_t i = running_.size(); i-- > 0;) {
        if (!running_[i]->transfer->KeepGoing()) End(*running_[i], 0, "");
    }
}

// The transfer's own abort reason, when it has one, wins over what curl reports.
void CurlMulti::End(Running& running, long status, std::string error) {
    // Detached before it is freed, as curl requires, and finished once curl can no longer call
    // into the transfer.
    curl_multi_remove_handle(multi_.load(), running.easy);
    curl_easy_cleanup(running.easy);
    running.transfer->Finish(status, std::move(error));
    // Destroys `running`, so nothing may use it afterwards.
    std::erase_if(running_, [&running](const std::unique_ptr<Running>& r) { return r.get() == &running; });
}

}  // namespace sky
