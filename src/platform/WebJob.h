#pragma once
// What a WebRequest shares with the transfer back end that carries it out: libcurl on worker threads
// on the desktop (platform/desktop), the browser's fetch in the web build (platform/web). Internal to
// the engine's download code.

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/WebRequest.h"

namespace sky {

struct WebRequest::Job {
    Kind kind = Kind::Text;
    std::string url;
    WebLimits limits;
    std::filesystem::path assetRoot;
    std::atomic<bool> cancelled{false};
    std::atomic<bool> done{false};
    // Written by the back end before `done` is set, read by the owner only after it is seen set.
    std::string error;
    std::string text;
    std::shared_ptr<const RgbImage> image;
    long status = 0;
    int transfer = 0;  // the browser's handle of a network transfer in flight (web build)
};

namespace web_job {
using Bytes = std::vector<std::uint8_t>;

std::string CapError(std::size_t maxBytes);
/// Reads an "asset:" URL below the job's asset folder; returns what went wrong, or "".
std::string ReadAsset(const WebRequest::Job& job, Bytes& out);
/// Ends the job with the bytes received or an error: decodes images, then publishes the outcome.
void Finish(WebRequest::Job& job, Bytes bytes, std::string error);
}  // namespace web_job

/// The back end, one per platform. Submit starts the job (never blocks); Poll lets a back end without
/// threads advance it from the owner's IsDone; Cancel is called when the last handle is dropped.
namespace web_transport {
void Submit(std::shared_ptr<WebRequest::Job> job);
void Poll(WebRequest::Job& job);
void Cancel(WebRequest::Job& job);
}  // namespace web_transport

}  // namespace sky
