#include "platform/WebRequest.h"

#include <curl/curl.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/UrlPolicy.h"

namespace sky {

struct WebRequest::Job {
    Kind kind = Kind::Text;
    std::string url;
    WebLimits limits;
    std::filesystem::path assetRoot;
    std::atomic<bool> cancelled{false};
    std::atomic<bool> done{false};
    // Written by the worker before `done` is set, read by the owner only after it is seen set.
    std::string error;
    std::string text;
    std::shared_ptr<const RgbImage> image;
    long status = 0;
};

namespace {

using Job = WebRequest::Job;
using Bytes = std::vector<std::uint8_t>;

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

std::string CapError(std::size_t maxBytes) {
    return "download larger than " + std::to_string(maxBytes) + " bytes";
}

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

// ---- asset folder ----
std::string FetchAsset(const Job& job, Bytes& out) {
    auto resolved = UrlPolicy::ResolveAsset(job.assetRoot,
                                            std::string_view(job.url).substr(UrlPolicy::kAssetScheme.size()));
    if (!resolved.error.empty()) return resolved.error;
    std::error_code error;
    if (!std::filesystem::is_regular_file(resolved.path, error)) return "asset not found";
    std::ifstream in(resolved.path, std::ios::binary);
    constexpr std::size_t kChunk = 64 * 1024;
    while (in) {
        std::size_t at = out.size();
        out.resize(at + kChunk);
        in.read(reinterpret_cast<char*>(out.data() + at), static_cast<std::streamsize>(kChunk));
        out.resize(at + static_cast<std::size_t>(in.gcount()));
        if (out.size() > job.limits.maxBytes) return CapError(job.limits.maxBytes);
    }
    if (in.bad()) return "asset could not be read";
    return {};
}

// ---- one job ----
void Execute(Job& job) {
    Bytes bytes;
    std::string error = ShouldAbort(job)                               ? "cancelled"
                        : job.url.starts_with(UrlPolicy::kAssetScheme) ? FetchAsset(job, bytes)
                                                                       : FetchWeb(job, bytes);
    if (error.empty() && job.kind == WebRequest::Kind::Image) {
        ImageDecodeResult decoded = ImageDecoder::Decode(bytes, job.limits.image);
        error = std::move(decoded.error);
        if (error.empty()) job.image = std::make_shared<const RgbImage>(std::move(decoded.image));
    } else if (error.empty()) {
        job.text.assign(bytes.begin(), bytes.end());
    }
    job.error = std::move(error);
    job.done.store(true, std::memory_order_release);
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

// curl reads 0 as "no limit"; a setting left at 0 must not open a request up to hanging forever.
WebLimits WithoutZeroTimeouts(WebLimits limits) {
    const WebLimits defaults;
    auto fix = [](int& value, int fallback) { value = value > 0 ? value : fallback; };
    fix(limits.connectTimeoutMs, defaults.connectTimeoutMs);
    fix(limits.totalTimeoutMs, defaults.totalTimeoutMs);
    fix(limits.lowSpeedBytesPerSecond, defaults.lowSpeedBytesPerSecond);
    fix(limits.lowSpeedSeconds, defaults.lowSpeedSeconds);
    return limits;
}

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

std::shared_ptr<WebRequest> WebRequest::Start(Kind kind, std::string url, const WebLimits& limits,
                                              std::filesystem::path assetRoot) {
    auto job = std::make_shared<Job>();
    job->kind = kind;
    job->url = std::move(url);
    job->limits = WithoutZeroTimeouts(limits);
    job->assetRoot = std::move(assetRoot);
    WebWorkers::Instance().Submit(job);
    return std::shared_ptr<WebRequest>(new WebRequest(std::move(job)));
}

WebRequest::WebRequest(std::shared_ptr<Job> job) : job_(std::move(job)) {}

WebRequest::~WebRequest() {
    job_->cancelled.store(true, std::memory_order_relaxed);
}

bool WebRequest::IsDone() const {
    return job_->done.load(std::memory_order_acquire);
}
bool WebRequest::Failed() const {
    return IsDone() && !job_->error.empty();
}
const std::string& WebRequest::Error() const {
    return IsDone() ? job_->error : kNoText;
}
const std::string& WebRequest::Text() const {
    return IsDone() ? job_->text : kNoText;
}
const RgbImage& WebRequest::Image() const {
    return IsDone() && job_->image ? *job_->image : kNoImage;
}
std::shared_ptr<const RgbImage> WebRequest::SharedImage() const {
    return IsDone() ? job_->image : nullptr;
}
long WebRequest::HttpStatus() const {
    return IsDone() ? job_->status : 0;
}
const std::string& WebRequest::Url() const {
    return job_->url;
}
WebRequest::Kind WebRequest::GetKind() const {
    return job_->kind;
}

}  // namespace sky
