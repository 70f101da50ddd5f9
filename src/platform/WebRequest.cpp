#include "platform/WebRequest.h"

#include <fstream>
#include <mutex>

#include "platform/UrlPolicy.h"
#include "platform/WebJob.h"

namespace sky {

namespace web_job {

std::string CapError(std::size_t maxBytes) {
    return "download larger than " + std::to_string(maxBytes) + " bytes";
}

std::string ReadAsset(const WebRequest::Job& job, Bytes& out) {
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

void Finish(WebRequest::Job& job, Bytes bytes, std::string error) {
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

}  // namespace web_job

namespace {

std::mutex& AssetRootMutex() {
    static std::mutex mutex;
    return mutex;
}
std::filesystem::path& AssetRootPath() {
    static std::filesystem::path root;
    return root;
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

std::shared_ptr<WebRequest> WebRequest::Text(std::string url, const WebLimits& limits) {
    return Start(Kind::Text, std::move(url), limits);
}

std::shared_ptr<WebRequest> WebRequest::Image(std::string url, const WebLimits& limits) {
    return Start(Kind::Image, std::move(url), limits);
}

std::shared_ptr<WebRequest> WebRequest::Start(Kind kind, std::string url, const WebLimits& limits) {
    auto job = std::make_shared<Job>();
    job->kind = kind;
    job->url = std::move(url);
    job->limits = WithoutZeroTimeouts(limits);
    job->assetRoot = AssetRoot();
    web_transport::Submit(job);
    return std::shared_ptr<WebRequest>(new WebRequest(std::move(job)));
}

void WebRequest::SetAssetRoot(std::filesystem::path root) {
    std::lock_guard lock(AssetRootMutex());
    AssetRootPath() = std::move(root);
}

std::filesystem::path WebRequest::AssetRoot() {
    std::lock_guard lock(AssetRootMutex());
    return AssetRootPath();
}

WebRequest::WebRequest(std::shared_ptr<Job> job) : job_(std::move(job)) {}

WebRequest::~WebRequest() {
    job_->cancelled.store(true, std::memory_order_relaxed);
    if (!job_->done.load(std::memory_order_acquire)) web_transport::Cancel(*job_);
}

bool WebRequest::IsDone() const {
    if (!job_->done.load(std::memory_order_acquire)) web_transport::Poll(*job_);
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
