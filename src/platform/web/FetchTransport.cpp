#include <emscripten.h>

#include "platform/UrlPolicy.h"
#include "platform/WebJob.h"

// The web back end of WebRequest: the browser's fetch, polled from the owner's IsDone (the web build has
// no threads). The script keeps each transfer in a table by number and enforces the same limits as the
// desktop: the byte cap counted as the body streams in, the connect and total time-outs, the low-speed
// pair, a 2xx final status and an http(s) final address. Asset reads finish inside Submit.

// clang-format off
EM_JS(int, sky_fetch_start, (const char* url, int maxBytes, int connectMs, int totalMs, int lowRate,
                             int lowSeconds), {
    const table = Module.skyFetches || (Module.skyFetches = { next: 1, jobs: new Map() });
    const id = table.next++;
    const job = { done: false, error: "", status: 0, bytes: null, controller: new AbortController() };
    table.jobs.set(id, job);
    const timers = [];
    const fail = (error) => {
        if (job.done) return;
        job.done = true;
        job.error = error;
        job.controller.abort();
    };
    timers.push(setTimeout(() => fail("timed out after " + totalMs + " ms"), totalMs));
    const connect = setTimeout(() => fail("no answer within " + connectMs + " ms"), connectMs);
    timers.push(connect);
    (async () => {
        if (typeof fetch !== "function" || typeof AbortController !== "function") {
            fail("network unavailable");
            return;
        }
        const response = await fetch(UTF8ToString(url), { signal: job.controller.signal, redirect: "follow",
                                                          credentials: "omit" });
        clearTimeout(connect);
        job.status = response.status;
        if (response.url && !/^https?:/i.test(response.url)) return fail("redirected to a refused address");
        if (!response.ok) return fail("HTTP status " + response.status);
        const reader = response.body.getReader();
        const chunks = [];
        let size = 0, lastSize = 0, slowSeconds = 0;
        timers.push(setInterval(() => {
            slowSeconds = size - lastSize < lowRate ? slowSeconds + 1 : 0;
            lastSize = size;
            if (slowSeconds >= lowSeconds) fail("slower than " + lowRate + " bytes/s for " + lowSeconds + " s");
        }, 1000));
        for (;;) {
            const part = await reader.read();
            if (job.done) return;
            if (part.done) break;
            size += part.value.length;
            if (size > maxBytes) return fail("download larger than " + maxBytes + " bytes");
            chunks.push(part.value);
        }
        job.bytes = new Uint8Array(size);
        let at = 0;
        for (const chunk of chunks) {
            job.bytes.set(chunk, at);
            at += chunk.length;
        }
        job.done = true;
    })().catch((e) => fail(job.controller.signal.aborted ? "cancelled" : "network error: " + e.message))
        .finally(() => timers.forEach((t) => { clearTimeout(t); clearInterval(t); }));
    return id;
});

// -2 while running, -1 when failed, else the body size.
EM_JS(int, sky_fetch_poll, (int id), {
    const job = Module.skyFetches.jobs.get(id);
    if (!job || !job.done) return job ? -2 : -1;
    return job.error ? -1 : job.bytes.length;
});

EM_JS(int, sky_fetch_status, (int id), {
    const job = Module.skyFetches.jobs.get(id);
    return job ? job.status : 0;
});

EM_JS(void, sky_fetch_error, (int id, char* out, int capacity), {
    const job = Module.skyFetches.jobs.get(id);
    stringToUTF8(job ? job.error : "lost", out, capacity);
});

EM_JS(void, sky_fetch_copy, (int id, unsigned char* out), {
    HEAPU8.set(Module.skyFetches.jobs.get(id).bytes, out);
});

// Aborts a transfer still running and forgets it.
EM_JS(void, sky_fetch_close, (int id), {
    const job = Module.skyFetches.jobs.get(id);
    if (!job) return;
    if (!job.done) { job.done = true; job.error = "cancelled"; job.controller.abort(); }
    Module.skyFetches.jobs.delete(id);
});
// clang-format on

namespace sky::web_transport {

void Submit(std::shared_ptr<WebRequest::Job> job) {
    web_job::Bytes bytes;
    if (job->url.starts_with(UrlPolicy::kAssetScheme)) {
        std::string error = web_job::ReadAsset(*job, bytes);
        web_job::Finish(*job, std::move(bytes), std::move(error));
    } else if (!UrlPolicy::IsWebUrl(job->url)) {
        web_job::Finish(*job, {}, "only http, https and asset: URLs can be downloaded");
    } else {
        const WebLimits& l = job->limits;
        job->transfer = sky_fetch_start(job->url.c_str(), static_cast<int>(l.maxBytes), l.connectTimeoutMs,
                                        l.totalTimeoutMs, l.lowSpeedBytesPerSecond, l.lowSpeedSeconds);
    }
}

void Poll(WebRequest::Job& job) {
    if (job.transfer == 0) return;
    int size = sky_fetch_poll(job.transfer);
    if (size == -2) return;
    job.status = sky_fetch_status(job.transfer);
    web_job::Bytes bytes;
    std::string error;
    if (size < 0) {
        char text[256] = {};
        sky_fetch_error(job.transfer, text, sizeof text);
        error = text;
    } else {
        bytes.resize(static_cast<std::size_t>(size));
        sky_fetch_copy(job.transfer, bytes.data());
    }
    sky_fetch_close(job.transfer);
    job.transfer = 0;
    web_job::Finish(job, std::move(bytes), std::move(error));
}

void Cancel(WebRequest::Job& job) {
    if (job.transfer != 0) sky_fetch_close(job.transfer);
    job.transfer = 0;
}

}  // namespace sky::web_transport
