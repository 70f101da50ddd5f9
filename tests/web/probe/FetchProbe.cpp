// Runs a fixed table of downloads through the web build's WebRequest (the browser's fetch transport)
// against the test server given as the first argument, and prints one JSON line per request once all
// have finished: {"name", "done", "failed", "error", "status", "text", "width", "height"}.
#include <emscripten.h>

#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/WebRequest.h"

namespace {

struct Probe {
    std::string name;
    std::shared_ptr<sky::WebRequest> request;
};

std::vector<Probe> gProbes;

sky::WebLimits Limits() {
    sky::WebLimits l;
    l.maxBytes = 64 * 1024;
    l.connectTimeoutMs = 2000;
    l.totalTimeoutMs = 3000;
    l.lowSpeedBytesPerSecond = 512;
    l.lowSpeedSeconds = 1;
    return l;
}

void Start(const std::string& base) {
    auto text = [&](const char* name, const std::string& url) {
        gProbes.push_back({name, sky::WebRequest::Text(url, Limits())});
    };
    auto image = [&](const char* name, const std::string& url) {
        gProbes.push_back({name, sky::WebRequest::Image(url, Limits())});
    };
    text("text", base + "/text");
    text("missing", base + "/missing");
    text("big", base + "/big");
    text("redirect", base + "/redirect");
    text("stall", base + "/stall");
    text("refused scheme", "ftp://example.com/file");
    image("image", base + "/image.png");
    image("not an image", base + "/text");
}

void Report() {
    for (const Probe& p : gProbes) {
        const sky::RgbImage& image = p.request->Image();
        nlohmann::json line = {{"name", p.name},
                               {"failed", p.request->Failed()},
                               {"error", p.request->Error()},
                               {"status", p.request->HttpStatus()},
                               {"text", p.request->Text()},
                               {"width", image.width},
                               {"height", image.height}};
        std::cout << line.dump() << std::endl;
    }
}

void Frame() {
    for (const Probe& p : gProbes) {
        if (!p.request->IsDone()) return;
    }
    Report();
    emscripten_cancel_main_loop();
    emscripten_force_exit(0);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: fetch_probe BASE_URL\n";
        return 2;
    }
    Start(argv[1]);
    emscripten_set_main_loop(Frame, 0, 1);
    return 0;
}
