#include "platform/web/FetchTransport.h"

#include <emscripten.h>

#include <vector>

#include "platform/WebTransfer.h"

// The script keeps each fetch in a table by number: the body's pieces as they stream in, then the final
// status or what went wrong. Poll hands the pieces to WebTransfer, which applies every rule (the byte
// cap as the body arrives, the image sniff, the total and low-speed time-outs, the 2xx rule); the script
// adds what only it can see: the connect time-out (until the answer's headers arrive) and an http(s)
// final address after the browser's own redirects.

// clang-format off
EM_JS(int, sky_fetch_start, (const char* url, int connectMs), {
    const table = Module.skyFetches || (Module.skyFetches = { next: 1, jobs: new Map() });
    const id = table.next++;
    const job = { pieces: [], done: false, status: 0, error: "", controller: new AbortController() };
    table.jobs.set(id, job);
    const end = (error) => {
        if (job.done) return;
        job.done = true;
        job.error = error;
        if (error) job.controller.abort();
    };
    if (typeof fetch !== "function" || typeof AbortController !== "function") {
        end("network unavailable");
        return id;
    }
    const connect = setTimeout(() => end("no answer within " + connectMs + " ms"), connectMs);
    (async () => {
        const response = await fetch(UTF8ToString(url), { signal: job.controller.signal, redirect: "follow",
                                                          credentials: "omit" });
        clearTimeout(connect);
        job.status = response.status;
        if (response.url && !/^https?:/i.test(response.url)) return end("redirected to a refused address");
        const reader = response.body.getReader();
        for (;;) {
            const part = await reader.read();
            if (job.done) return;
            if (part.done) break;
            job.pieces.push(part.value);
        }
        end("");
    })().catch((e) => end(job.done ? job.error : "network error: " + e.message)).finally(() => clearTimeout(connect));
    return id;
});

// The size of the next body piece, or -1 when none is waiting.
EM_JS(int, sky_fetch_piece_size, (int id), {
    const job = Module.skyFetches.jobs.get(id);
    return job.pieces.length ? job.pieces[0].length : -1;
});

EM_JS(void, sky_fetch_take_piece, (int id, unsigned char* out), {
    HEAPU8.set(Module.skyFetches.jobs.get(id).pieces.shift(), out);
});

// 1 once the exchange has ended (its pieces may still wait), else 0.
EM_JS(int, sky_fetch_ended, (int id), {
    return Module.skyFetches.jobs.get(id).done ? 1 : 0;
});

EM_JS(int, sky_fetch_status, (int id), {
    return Module.skyFetches.jobs.get(id).status;
});

EM_JS(void, sky_fetch_error, (int id, char* out, int capacity), {
    stringToUTF8(Module.skyFetches.jobs.get(id).error, out, capacity);
});

// Aborts the fetch if it still runs, and forgets it.
EM_JS(void, sky_fetch_close, (int id), {
    const job = Module.skyFetches.jobs.get(id);
    if (!job.done) {
        job.done = true;
        job.controller.abort();
    }
    Module.skyFetches.jobs.delete(id);
});
// clang-format on

namespace sky {

FetchTransport::~FetchTransport() {
    for (Fetch& f : fetches_) {
        sky_fetch_close(f.id);
        f.transfer->Finish(0, "cancelled");
    }
}

void FetchTransport::Start(std::shared_ptr<WebTransfer> transfer) {
    if (transfer->IsAsset()) {
        transfer->ReadAsset();
        return;
    }
    transfer->Begin();
    int id = sky_fetch_start(transfer->url().c_str(), transfer->limits().connectTimeoutMs);
    fetches_.push_back({id, std::move(transfer)});
}

void FetchTransport::Poll() {
    std::erase_if(fetches_, [](Fetch& f) { return Advance(f); });
}

bool FetchTransport::Advance(Fetch& f) {
    std::vector<unsigned char> piece;
    for (int size; (size = sky_fetch_piece_size(f.id)) >= 0;) {
        piece.resize(static_cast<std::size_t>(size));
        sky_fetch_take_piece(f.id, piece.data());
        if (!f.transfer->Receive(piece.data(), piece.size())) return Close(f, "");
    }
    if (!f.transfer->KeepGoing()) return Close(f, "");
    if (!sky_fetch_ended(f.id)) return false;
    char error[256] = {};
    sky_fetch_error(f.id, error, sizeof error);
    return Close(f, error);
}

bool FetchTransport::Close(Fetch& f, const std::string& error) {
    long status = sky_fetch_status(f.id);
    sky_fetch_close(f.id);
    f.transfer->Finish(status, error);
    return true;
}

std::unique_ptr<WebTransport> WebTransport::MakeDefault() {
    return std::make_unique<FetchTransport>();
}

}  // namespace sky
