#include <curl/curl.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/UrlPolicy.h"
#include "platform/WebJob.h"

// The desktop back end of WebRequest: a fixed set of worker threads, each running one blocking libcurl
// transfer (or asset read) at a time.
namespace sky {
namespace {

using Job = WebRequest::Job;
using web_job::Bytes;
using web_job::CapError;

// Outside the worker set so transfers can read it while the set is being destroyed.
std::atomic<bool> gShuttingDown{false};

// A fixed set of threads, each running one blocking transfer at a time. Lives until static
// destruction, which aborts what is in flight and joins.
class WebWorkers {
  public:
    static WebWorkers& Instance() {
        static WebWorkers workers;
        return workers;
    }
    void Submit(std::shared_ptr<Job> job) {
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(job));
        }
        wake_.notify_one();
    }

  private:
    WebWorkers() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        for (int i = 0; i < WebRequest::kWorkerCount; ++i) threads_.emplace_back([this] { Run(); });
    }
    ~WebWorkers() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        gShuttingDown = true;
        wake_.notify_all();
        for (auto& thread : threads_) thread.join();
        curl_global_cleanup();
    }
    void Run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::shared_ptr<Job>> queue_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

bool ShouldAbort(const Job& job) {
    return job.cancelled.load(std::memory_order_relaxed) || gShuttingDown.load(std::memory_order_relaxed);
}

// ---- network ----
struct Transfer {
    Job* job = nullptr;
    Bytes bytes;
    bool overCap = false;
    bool notAnImage = false;
};

// Counts what actually arrives; returning short makes curl abort the transfer.
std::size_t OnBody(char* data, std::size_t, std::size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    if (count > t.job->limits.maxBytes - t.bytes.size()) {
        t.overCap = true;
        return 0;
    }
    std::size_t before = t.bytes.size();
    t.bytes.insert(t.bytes.end(), data, data + count);
    // Refuse a non-image as soon as its first bytes show it, rather than after the whole body.
    constexpr std::size_t kSniffBytes = 8;
    if (t.job->kind == WebRequest::Kind::Image && before < kSniffBytes && t.bytes.size() >= kSniffBytes &&
        ImageDecoder::Sniff(t.bytes) == ImageFormat::Unknown) {
        t.notAnImage = true;
        return 0;
    }
    return count;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return ShouldAbort(*static_cast<Transfer*>(user)->job) ? 1 : 0;
}

void SetTransferOptions(CURL* curl, Transfer& t, char* errorText) {
    const WebLimits& limits = t.job->limits;
    curl_easy_setopt(curl, CURLOPT_URL, t.job->url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, static_cast<long>(WebRequest::kMaxRedirects));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connectTimeoutMs));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.totalTimeoutMs));
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, static_cast<long>(limits.lowSpeedBytesPerSecond));
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(limits.lowSpeedSeconds));
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");  // decoded bytes are what the cap counts
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);         // signals and worker threads do not mix
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
}

std::string TransferError(CURLcode code, const Transfer& t, long status, const char* errorText) {
    if (t.overCap || code == CURLE_FILESIZE_EXCEEDED) return CapError(t.job->limits.maxBytes);
    if (t.notAnImage) return "not a PNG or JPEG image";
    if (code == CURLE_ABORTED_BY_CALLBACK) return "cancelled";
    if (code == CURLE_HTTP_RETURNED_ERROR || (code == CURLE_OK && (status < 200 || status > 299))) {
        return "HTTP status " + std::to_string(status);
    }
    if (code == CURLE_OK) return {};
    return errorText[0] != '\0' ? errorText : curl_easy_strerror(code);
}

std::string FetchWeb(Job& job, Bytes& out) {
    if (!UrlPolicy::IsWebUrl(job.url)) return "only http, https and asset: URLs can be downloaded";
    CURL* curl = curl_easy_init();
    if (!curl) return "network unavailable";
    Transfer t{.job = &job};
    char errorText[CURL_ERROR_SIZE] = {};
    SetTransferOptions(curl, t, errorText);
    CURLcode code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &job.status);
    std::string error = TransferError(code, t, job.status, errorText);
    curl_easy_cleanup(curl);
    out = std::move(t.bytes);
    return error;
}

void Execute(Job& job) {
    Bytes bytes;
    std::string error = ShouldAbort(job)                               ? "cancelled"
                        : job.url.starts_with(UrlPolicy::kAssetScheme) ? web_job::ReadAsset(job, bytes)
                                                                       : FetchWeb(job, bytes);
    web_job::Finish(job, std::move(bytes), std::move(error));
}

void WebWorkers::Run() {
    for (;;) {
        std::shared_ptr<Job> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_) return;
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        Execute(*job);
    }
}

}  // namespace

namespace web_transport {
void Submit(std::shared_ptr<Job> job) { WebWorkers::Instance().Submit(std::move(job)); }
void Poll(Job&) {}
void Cancel(Job&) {}  // the transfer sees the job's cancelled flag
}  // namespace web_transport

}  // namespace sky
