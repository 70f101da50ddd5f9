// The request rules hold above the transport: a back end that only hands over bytes and a status
// gets the same caps, checks and time-outs as curl.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "fixtures/LoopbackHttpServer.h"
#include "platform/WebRequest.h"
#include "platform/WebTransfer.h"
#include "platform/WebTransport.h"
#include "platform/curl/CurlPolledTransport.h"

namespace sky {
namespace {

using namespace std::chrono_literals;

// What the scripted back end plays back. The defaults describe a clean success, so a case in the
// table below names only what differs.
struct Answer {
    std::vector<std::string> chunks;
    long status = 200;
    std::string transportError;
};

// Answers every request at once with the same scripted bytes.
class ScriptedTransport : public WebTransport {
  public:
    // The counter is a reference because the transport is handed over to WebRequest and can't be
    // asked later. The counter must therefore outlive the transport.
    explicit ScriptedTransport(Answer answer, int& starts) : answer_(std::move(answer)), starts_(starts) {}
    // Runs the whole transfer inside the call, in the order a transport has to keep: Begin, then
    // Receive for each piece, then Finish. The request is therefore already done when the factory
    // returns.
    void Start(std::shared_ptr<WebTransfer> transfer) override {
        ++starts_;
        transfer->Begin();
        for (const auto& chunk : answer_.chunks) {
            // False means the transfer wants no more bytes, for instance because the cap was
            // passed.
            if (!transfer->Receive(chunk.data(), chunk.size())) break;
        }
        // Called after a refusal too, since this is what completes the request. An error the
        // transfer has already recorded wins over the status: the case one byte over finishes with
        // 200 and still reports the cap.
        transfer->Finish(answer_.status, answer_.transportError);
    }

  private:
    Answer answer_;
    int& starts_;
};

std::string Png() {
    std::ifstream in(std::string(SKY_TEST_FIXTURES) + "/images/rgb.png", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Cuts bytes into pieces of the given size, the last one possibly shorter: eight bytes by 3 give
// 3, 3 and 2. The size must be above zero or the loop would not advance.
std::vector<std::string> InPieces(const std::string& bytes, std::size_t size) {
    std::vector<std::string> pieces;
    for (std::size_t at = 0; at < bytes.size(); at += size) pieces.push_back(bytes.substr(at, size));
    return pieces;
}

TEST(WebTransfer, AnyTransportGetsTheSameCapsChecksAndStatusRule) {
    struct Case {
        const char* what;
        WebRequest::Kind kind;
        Answer answer;
        std::size_t maxBytes;
        std::string error, text;
    };
    // With a cap of 4, "ab" and "cd" just fit, while "abc" and "de" make 5. The PNG is cut into
    // 3-byte pieces so that its 8-byte signature is spread over three of them and the image check
    // can't rely on the first piece alone.
    const std::vector<Case> cases = {
        {"pieces join", WebRequest::Kind::Text, {{"ab", "cd"}}, 4, "", "abcd"},
        {"empty 204", WebRequest::Kind::Text, {{}, 204}, 4, "", ""},
        {"error status", WebRequest::Kind::Text, {{}, 404}, 4, "HTTP status 404", ""},
        {"below HTTP", WebRequest::Kind::Text, {{"ab"}, 0, "connection reset"}, 4, "connection reset", ""},
        {"one byte over",
         WebRequest::Kind::Text,
         {{"abc", "de"}, 200},
         4,
         "download larger than 4 bytes",
         ""},
        {"not an image",
         WebRequest::Kind::Image,
         {{"<html>sign in</html>"}},
         1024,
         "not a PNG or JPEG image",
         ""},
        {"image in pieces", WebRequest::Kind::Image, {InPieces(Png(), 3)}, 1024, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int starts = 0;
        auto previous = WebRequest::UseTransport(std::make_unique<ScriptedTransport>(c.answer, starts));
        auto r = c.kind == WebRequest::Kind::Text
                     ? WebRequest::Text("https://example.com/x", {.maxBytes = c.maxBytes})
                     : WebRequest::Image("https://example.com/x", {.maxBytes = c.maxBytes});
        // No waiting here: the scripted transport has finished by now.
        ASSERT_TRUE(r->IsDone());
        EXPECT_EQ(r->Error(), c.error);
        EXPECT_EQ(r->Text(), c.text);
        // The status is reported as received, for failed requests as well, including 0 when the
        // transport failed below HTTP.
        EXPECT_EQ(r->HttpStatus(), c.answer.status);
        if (c.kind == WebRequest::Kind::Image && c.error.empty()) {
            EXPECT_EQ(r->Image().width, 3);
        }
        // An address the downloader refuses never reaches the transport.
        auto refused = WebRequest::Text("ftp://example.com/x");
        EXPECT_EQ(refused->Error(), "only http, https and asset: URLs can be downloaded");
        // Still one after the second request, so the refused address did not reach Start.
        EXPECT_EQ(starts, 1);
        WebRequest::UseTransport(std::move(previous));
    }
}

// Drives WebTransfer directly and passes the time in, so seconds of transfer are checked without
// sleeping.
TEST(WebTransfer, TimeOutsCountFromTheStartOfTheTransfer) {
    const WebLimits limits{.totalTimeoutMs = 9000, .lowSpeedBytesPerSecond = 10, .lowSpeedSeconds = 2};
    // One such piece per second is exactly the minimum rate of the limits above, which must still
    // be enough.
    const std::string tenBytes(10, 'x');
    const auto t0 = WebTransfer::Clock::now();

    WebTransfer steady(WebRequest::Kind::Text, "https://example.com/", limits, {});
    steady.Begin(t0);
    // Eight seconds hold four windows of 2 s with 20 bytes each, the least that passes.
    for (int second = 1; second <= 8; ++second) {
        ASSERT_TRUE(steady.Receive(tenBytes.data(), tenBytes.size()));
        ASSERT_TRUE(steady.KeepGoing(t0 + std::chrono::seconds(second))) << second;  // exactly the rate
    }
    // One millisecond over the total. The speed window that began at 8 s is not yet whole, so only
    // the total limit can apply; the message gives the elapsed 9001 ms, not the limit.
    EXPECT_FALSE(steady.KeepGoing(t0 + 9001ms));
    steady.Finish(200, "");
    EXPECT_EQ(steady.error(), "timed out after 9001 ms");

    WebTransfer stalled(WebRequest::Kind::Text, "https://example.com/", limits, {});
    stalled.Begin(t0);
    // Ten bytes in a window of 2 s are 5 bytes/s, half of what is required.
    ASSERT_TRUE(stalled.Receive(tenBytes.data(), tenBytes.size()));
    EXPECT_TRUE(stalled.KeepGoing(t0 + 1999ms)) << "a window is judged when it is whole";
    EXPECT_FALSE(stalled.KeepGoing(t0 + 2s));
    stalled.Finish(0, "");
    EXPECT_EQ(stalled.error(), "too slow: under 10 bytes/s for 2 s");

    WebTransfer dropped(WebRequest::Kind::Text, "https://example.com/", limits, {});
    dropped.Begin(t0);
    dropped.Cancel();
    // After Cancel the transfer takes no more bytes, which tells a transport to stop.
    EXPECT_FALSE(dropped.Receive(tenBytes.data(), tenBytes.size()));
    dropped.Finish(0, "");
    EXPECT_EQ(dropped.error(), "cancelled");
}

TEST(CurlPolledTransport, MovesNothingUntilPolled) {
    test::LoopbackHttpServer server;
    server.Route("/a", test::HttpRoute::Body("answer"));
    auto previous = WebRequest::UseTransport(std::make_unique<CurlPolledTransport>());
    auto request = WebRequest::Text(server.Url("/a"));
    // Gives any background work time to reach the server before the hit count is checked.
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(server.Hits("/a"), 0) << "no thread of its own works on it";
    // IsDone in the loop condition does the work here. The poll count bounds the loop, so a stuck
    // transfer fails the checks below instead of hanging.
    for (int polls = 0; polls < 2000 && !request->IsDone(); ++polls) std::this_thread::sleep_for(1ms);
    EXPECT_EQ(request->Text(), "answer");
    EXPECT_EQ(server.Hits("/a"), 1);
    WebRequest::UseTransport(std::move(previous));
}

}  // namespace
}  // namespace sky
