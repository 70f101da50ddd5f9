/*
 * Downloads text, images and undecoded pictures from a loopback HTTP server and from a temporary
 * asset folder, and checks what a request reports once it is done. The fixture swaps the transport
 * shared by all requests before a test and puts the old one back afterwards, so a test body only
 * calls the WebRequest factories. A test sets up routes, starts requests, waits for them with
 * Await, then compares error, text and pixels with what the route served. Waiting matters beyond
 * timing, because the polled transport moves bytes only while a request is being asked whether it
 * is done.
 */
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <fstream>
#include <iterator>

#include "fixtures/LoopbackHttpServer.h"
#include "platform/WebRequest.h"
#include "platform/WebTransfer.h"
#include "platform/curl/CurlPolledTransport.h"
#if SKY_THREADS
#include "platform/curl/CurlThreadTransport.h"
#endif

namespace sky {
namespace {

using test::HttpRoute;
using test::LoopbackHttpServer;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Every case runs on each desktop transport: the rules are the same whichever carries the bytes.
struct NamedTransport {
    // Becomes the last part of the test name, so it has to be unique in the list and made of
    // characters GoogleTest accepts there.
    const char* name;
    // A factory rather than an instance: parameters are copied and reused by many tests, while a
    // transport is owned by one test at a time.
    std::function<std::unique_ptr<WebTransport>()> make;
};

// Lists the back ends that the two suites at the end of the file are instantiated with. The polled
// one is there in every build, so the list is not empty even without thread support.
std::vector<NamedTransport> DesktopTransports() {
    std::vector<NamedTransport> transports = {
        {"Polled", [] { return std::make_unique<CurlPolledTransport>(); }}};
#if SKY_THREADS
    // Guarded like its include above, since the class is only declared when SKY_THREADS is set.
    transports.push_back({"Threaded", [] { return std::make_unique<CurlThreadTransport>(); }});
#endif
    return transports;
}

// Installs the transport under test for the length of one test. The transport is global state of
// WebRequest, so tests in one process must not overlap.
class WebRequestTest : public ::testing::TestWithParam<NamedTransport> {
  protected:
    // UseTransport hands back the transport it replaces; it is kept so TearDown can restore it.
    void SetUp() override { previous_ = WebRequest::UseTransport(GetParam().make()); }
    // Runs after the test body has returned, so the server and request handles local to that body
    // are already gone when the transport is changed back.
    void TearDown() override { WebRequest::UseTransport(std::move(previous_)); }
    std::unique_ptr<WebTransport> previous_;
};

// Polls like a game routine would, one "frame" at a time.
bool Await(const std::shared_ptr<WebRequest>& r, std::chrono::milliseconds timeout = 10s) {
    // The deadline is fixed once, on the steady clock, so changes to the system time neither
    // shorten nor stretch the wait.
    for (auto until = std::chrono::steady_clock::now() + timeout; std::chrono::steady_clock::now() < until;) {
        // This call is more than a question: with the polled transport it is also what drives the
        // transfer forward.
        if (r->IsDone()) return true;
        std::this_thread::sleep_for(5ms);
    }
    // Asks once more after the deadline, so a request that finished during the last sleep still
    // counts as done.
    return r->IsDone();
}

// Reads a whole test image as raw bytes. Binary mode keeps the bytes unchanged; a file that can't
// be opened gives an empty string rather than an error.
std::string Fixture(const std::string& name) {
    std::ifstream in(std::string(SKY_TEST_FIXTURES) + "/images/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Compresses the data in a single deflate call, which works because the output buffer is sized for
// the worst case beforehand.
std::string Gzip(const std::string& data) {
    z_stream z{};
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 31, 9, Z_DEFAULT_STRATEGY);  // 31: gzip wrapper
    // deflateBound gives the largest size the stream can need, so one call with Z_FINISH can
    // complete it; the 32 bytes are extra room.
    std::string out(deflateBound(&z, data.size()) + 32, '\0');
    // zlib's input pointer is not const by default, hence the cast; deflate only reads from it.
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    // Cuts the buffer from its worst-case size to the bytes really written; otherwise the padding
    // zeros would be served after the gzip data.
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// A request succeeds only with content: error statuses, and a redirect that names no target, fail
// with the status in the message and give no text.
TEST_P(WebRequestTest, DownloadsTextAndFailsOnErrorStatuses) {
    LoopbackHttpServer server;
    // The mixed line ends are deliberate input: the text must arrive byte for byte, with no
    // newline conversion.
    server.Route("/sheet.csv", HttpRoute::Body("Name,Link\r\nA,B\n"));
    server.Route("/gone", HttpRoute::Status(410));
    server.Route("/broken", HttpRoute::Status(500));
    server.Route("/unfollowed", HttpRoute::Status(302, "no Location"));
    struct Case {
        std::string path;
        std::string text, error;
    };
    // An empty error marks the case that should succeed. No route exists for /missing, which the
    // server answers with 404.
    const std::vector<Case> cases = {
        {"/sheet.csv", "Name,Link\r\nA,B\n", ""}, {"/missing", "", "HTTP status 404"},
        {"/gone", "", "HTTP status 410"},         {"/broken", "", "HTTP status 500"},
        {"/unfollowed", "", "HTTP status 302"},  // a redirect page is not the content
    };
    std::vector<std::shared_ptr<WebRequest>> requests;
    // Starts all requests before waiting for the first, so they are in progress together and each
    // must still get its own result.
    for (const auto& c : cases) requests.push_back(WebRequest::Text(server.Url(c.path)));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].path);
        ASSERT_TRUE(Await(requests[i]));
        EXPECT_EQ(requests[i]->Failed(), !cases[i].error.empty());
        EXPECT_EQ(requests[i]->Error(), cases[i].error);
        EXPECT_EQ(requests[i]->Text(), cases[i].text);
    }
    EXPECT_EQ(requests[0]->HttpStatus(), 200);
}

// One slow request is started first, then twelve quick ones at once. Those that have to queue must
// still finish, each with its own body.
TEST_P(WebRequestTest, StartsAtOnceAndQueuesRequestsBeyondTheTransferLimit) {
    LoopbackHttpServer server;
    // Trickle sends a byte per interval, so these four bytes take roughly 0.6 s, long enough for
    // the checks below to see the request unfinished.
    server.Route("/slow", HttpRoute::Trickle("slow", 150ms));
    for (int i = 0; i < 12; ++i)
        server.Route("/n" + std::to_string(i), HttpRoute::Body("body " + std::to_string(i)));
    auto slow = WebRequest::Text(server.Url("/slow"));
    EXPECT_FALSE(slow->IsDone());  // the caller never waits for the network
    EXPECT_EQ(slow->Error(), "");
    EXPECT_EQ(slow->Text(), "");
    std::vector<std::shared_ptr<WebRequest>> many;
    // All twelve are started before any is awaited, which is what makes some of them queue.
    for (int i = 0; i < 12; ++i) many.push_back(WebRequest::Text(server.Url("/n" + std::to_string(i))));
    for (int i = 0; i < 12; ++i) {
        ASSERT_TRUE(Await(many[std::size_t(i)]));
        EXPECT_EQ(many[std::size_t(i)]->Text(), "body " + std::to_string(i));
    }
    // Awaited last: the quick requests must not have pushed out or damaged the one that was
    // already running.
    ASSERT_TRUE(Await(slow));
    EXPECT_EQ(slow->Text(), "slow");
}

// /hopN redirects to /hop(N-1) ... /hop1 to /end.
void RedirectChain(LoopbackHttpServer& server, int hops) {
    server.Route("/end", HttpRoute::Body("arrived"));
    for (int i = 1; i <= hops; ++i) {
        // For three hops the chain is /hop3 to /hop2 to /hop1 to /end, which makes exactly three
        // redirects.
        std::string next = i == 1 ? "/end" : "/hop" + std::to_string(i - 1);
        // Odd hops answer 302 with a relative Location, even hops 301 with a full URL, so a chain
        // of two or more covers both forms and both codes.
        server.Route("/hop" + std::to_string(i),
                     HttpRoute::Redirect(i % 2 ? next : server.Url(next), i % 2 ? 302 : 301));
    }
}

TEST_P(WebRequestTest, FollowsAtMostThreeRedirects) {
    // Three is the last count allowed and four the first refused; one and six lie well to either
    // side.
    for (int hops : {1, 3, 4, 6}) {
        SCOPED_TRACE(hops);
        // A new server for each chain, so the hit count of /end starts from zero.
        LoopbackHttpServer server;
        RedirectChain(server, hops);
        auto r = WebRequest::Text(server.Url("/hop" + std::to_string(hops)));
        ASSERT_TRUE(Await(r));
        bool allowed = hops <= WebRequest::kMaxRedirects;
        EXPECT_EQ(r->Failed(), !allowed) << r->Error();
        EXPECT_EQ(r->Text(), allowed ? "arrived" : "");
        // A chain that is too long must stop before its target is fetched. With four hops, the
        // request made by /hop1's redirect would be the fourth, so /end is not hit.
        EXPECT_EQ(server.Hits("/end"), allowed ? 1 : 0);
    }
}

// The protocol rule has to hold for the address the caller gives and again for every address a
// redirect leads to.
TEST_P(WebRequestTest, RefusesEveryProtocolButHttpAndHttps) {
    LoopbackHttpServer server;
    server.Route("/to-file", HttpRoute::Redirect("file:///etc/passwd"));
    // This target and the next point back at the test server's own port, and their paths /x and /d
    // are counted below.
    server.Route("/to-ftp", HttpRoute::Redirect("ftp://127.0.0.1:" + std::to_string(server.Port()) + "/x"));
    server.Route("/to-dict", HttpRoute::Redirect("dict://127.0.0.1:" + std::to_string(server.Port()) + "/d"));
    // The first three start as plain HTTP and leave it by redirect. The rest are refused as given:
    // an upper-case scheme, a bare path and an empty string must fail like the ordinary forbidden
    // schemes.
    const std::vector<std::string> urls = {
        server.Url("/to-file"), server.Url("/to-ftp"), server.Url("/to-dict"),
        "file:///etc/passwd",   "FILE:///etc/passwd",  "ftp://127.0.0.1/x",
        "gopher://127.0.0.1/",  "/etc/passwd",         "",
    };
    for (const auto& url : urls) {
        auto r = WebRequest::Text(url);
        ASSERT_TRUE(Await(r)) << url;
        EXPECT_TRUE(r->Failed()) << url;
        EXPECT_EQ(r->Text(), "") << url;
    }
    EXPECT_EQ(server.Hits("/x") + server.Hits("/d"), 0);
    // Refused up front, not attempted and failed: the answer names the protocol.
    for (const char* scheme : {"file", "ftp", "dict"}) {
        // Looks for the scheme in quotes, as in "file", so a general connection error would not
        // pass.
        auto r = WebRequest::Text(server.Url(std::string("/to-") + scheme));
        ASSERT_TRUE(Await(r));
        EXPECT_NE(r->Error().find(std::string("\"") + scheme + "\""), std::string::npos) << r->Error();
    }
}

// The cap counts bytes after content decoding, whatever the wire size, and is inclusive: a body of
// exactly 65536 bytes passes and one of 65537 fails.
TEST_P(WebRequestTest, CapsTheBodyByTheBytesThatArrive) {
    LoopbackHttpServer server;
    const std::size_t cap = 64 * 1024;
    // One byte over the cap once unpacked. A check on the compressed size alone would let it
    // through.
    std::string decoded(cap + 1, 'z');
    HttpRoute bomb = HttpRoute::Body(Gzip(decoded));  // a few hundred bytes on the wire
    bomb.headers.emplace_back("Content-Encoding", "gzip");
    server.Route("/bomb", bomb);
    server.Route("/endless", HttpRoute::Endless());
    server.Route("/over", HttpRoute::Body(std::string(cap + 1, 'o')));
    server.Route("/exact", HttpRoute::Body(std::string(cap, 'e')));
    // The lambda is called on the spot, only to add a header to the route inside the argument
    // list.
    server.Route("/small-gzip", [&] {
        HttpRoute r = HttpRoute::Body(Gzip("unzipped"));
        r.headers.emplace_back("Content-Encoding", "gzip");
        return r;
    }());
    // Only the byte cap is set; the time limits keep their defaults.
    const WebLimits limits{.maxBytes = cap};
    struct Case {
        std::string path;
        bool ok;
        std::size_t size;
    };
    // The size is what Text() must hold afterwards: zero for a refused body, and 8 for the gzip
    // case because "unzipped" has eight letters.
    for (const Case& c : {Case{"/bomb", false, 0}, Case{"/endless", false, 0}, Case{"/over", false, 0},
                          Case{"/exact", true, cap}, Case{"/small-gzip", true, 8}}) {
        auto r = WebRequest::Text(server.Url(c.path), limits);
        ASSERT_TRUE(Await(r)) << c.path;
        EXPECT_EQ(r->Failed(), !c.ok) << c.path << ": " << r->Error();
        if (!c.ok) {
            EXPECT_EQ(r->Error(), "download larger than 65536 bytes") << c.path;
        }
        // Bytes that came in before the cap was reached must not be readable, so a failed request
        // has an empty text rather than a partial one.
        EXPECT_EQ(r->Text().size(), c.size) << c.path;
    }
}

// Two separate limits are tested, each with a route that breaks one of them and keeps within the
// other.
TEST_P(WebRequestTest, AbortsTransfersThatAreTooSlowOrTooLong) {
    LoopbackHttpServer server;
    // The full body would need about 10 s. The speed floor of 100 bytes/s, judged over 1 s, should
    // end it long before the 8 s total.
    server.Route("/crawl", HttpRoute::Trickle(std::string(100, 'c'), 100ms));  // 10 B/s
    server.Route("/steady", HttpRoute::Trickle(std::string(1000, 's'), 5ms));  // ~200 B/s for 5 s
    auto crawl = WebRequest::Text(
        server.Url("/crawl"), {.totalTimeoutMs = 8000, .lowSpeedBytesPerSecond = 100, .lowSpeedSeconds = 1});
    // About 200 bytes/s is far above the floor of 1, so only the total limit of 1 s can stop this
    // one.
    auto steady = WebRequest::Text(
        server.Url("/steady"), {.totalTimeoutMs = 1000, .lowSpeedBytesPerSecond = 1, .lowSpeedSeconds = 5});
    // Six seconds is less than the 8 s total limit, so a request that is done by now was ended by
    // the speed rule.
    ASSERT_TRUE(Await(crawl, 6s));
    ASSERT_TRUE(Await(steady, 6s));
    // Only part of each message is compared, because the time-out text contains the measured time,
    // which varies from run to run.
    EXPECT_NE(crawl->Error().find("too slow"), std::string::npos) << crawl->Error();
    EXPECT_NE(steady->Error().find("timed out"), std::string::npos) << steady->Error();
    EXPECT_EQ(crawl->Text(), "");
    EXPECT_EQ(steady->Text(), "");
}

// An image request succeeds only if the bytes decode. Whatever the reason for a failure, it leaves
// an empty image and a null shared pointer.
TEST_P(WebRequestTest, DecodesDownloadedImagesAndRefusesOtherContent) {
    LoopbackHttpServer server;
    server.Route("/icon.png", HttpRoute::Body(Fixture("rgb.png"), "image/png"));
    server.Route("/full.jpg", HttpRoute::Body(Fixture("baseline.jpg"), "image/jpeg"));
    // The declared type says PNG but the body is HTML: the bytes decide, not the Content-Type
    // header.
    server.Route("/login.png", HttpRoute::Body("<html>sign in</html>", "image/png"));
    server.Route("/cut.png", HttpRoute::Body(Fixture("truncated.png"), "image/png"));
    server.Route("/huge.png", HttpRoute::Body(Fixture("huge-header.png"), "image/png"));
    server.Route("/page", HttpRoute::Endless());
    auto icon = WebRequest::Image(server.Url("/icon.png"));
    auto full = WebRequest::Image(server.Url("/full.jpg"));
    ASSERT_TRUE(Await(icon));
    ASSERT_TRUE(Await(full));
    ASSERT_FALSE(icon->Failed()) << icon->Error();
    EXPECT_EQ(icon->Image().width, 3);
    EXPECT_EQ(icon->Image().height, 2);
    // Column 2, row 1 is the last pixel of the 3 by 2 image, so the decode must have reached the
    // end of the data.
    EXPECT_EQ(icon->Image().At(2, 1), (RgbPixel{10, 20, 30}));
    ASSERT_FALSE(full->Failed()) << full->Error();
    EXPECT_EQ(full->Image().width, 16);
    EXPECT_EQ(full->Text(), "");
    ASSERT_TRUE(full->SharedImage());
    // Both accessors must lead to the same object, so sharing the image does not copy its pixels.
    EXPECT_EQ(&*full->SharedImage(), &full->Image());
    for (const char* path : {"/login.png", "/cut.png", "/huge.png", "/page", "/missing.png"}) {
        auto r = WebRequest::Image(server.Url(path));
        ASSERT_TRUE(Await(r)) << path;
        EXPECT_TRUE(r->Failed()) << path;
        EXPECT_TRUE(r->Image().Empty()) << path;
        EXPECT_FALSE(r->SharedImage()) << path;
    }
    // An endless page is refused by its first bytes, long before the byte cap.
    auto page = WebRequest::Image(server.Url("/page"));
    ASSERT_TRUE(Await(page));
    // This message, rather than the one about size, shows that the content check ended the
    // transfer.
    EXPECT_EQ(page->Error(), "not a PNG or JPEG image");
}

// A picture kept undecoded passes the same checks as an image up to its header; its pixels are
// decoded when first wanted, so only then does data cut short after the header show.
TEST_P(WebRequestTest, PicturesAreCheckedToTheirHeaderAndDecodedWhenWanted) {
    LoopbackHttpServer server;
    server.Route("/icon.png", HttpRoute::Body(Fixture("rgb.png"), "image/png"));
    server.Route("/full.jpg", HttpRoute::Body(Fixture("baseline.jpg"), "image/jpeg"));
    server.Route("/cut.png", HttpRoute::Body(Fixture("truncated.png"), "image/png"));
    server.Route("/huge.png", HttpRoute::Body(Fixture("huge-header.png"), "image/png"));
    server.Route("/login.png", HttpRoute::Body("<html>sign in</html>", "image/png"));
    auto icon = WebRequest::Picture(server.Url("/icon.png"));
    auto full = WebRequest::Picture(server.Url("/full.jpg"));
    auto cut = WebRequest::Picture(server.Url("/cut.png"));
    // The cut file belongs in this loop: its header is intact, so the request itself succeeds.
    for (const auto& r : {icon, full, cut}) {
        ASSERT_TRUE(Await(r)) << r->Url();
        ASSERT_FALSE(r->Failed()) << r->Url() << ": " << r->Error();
        ASSERT_TRUE(r->Encoded()) << r->Url();
    }
    EXPECT_EQ(icon->Encoded()->width(), 3);
    // 3 wide by 2 high by 3 bytes per pixel gives 18, known from the header before any pixel is
    // decoded.
    EXPECT_EQ(icon->Encoded()->decodedBytes(), 3u * 2 * 3);
    ASSERT_TRUE(icon->Encoded()->Pixels());
    EXPECT_EQ(icon->Encoded()->Pixels()->At(2, 1), (RgbPixel{10, 20, 30}));
    // The height read from the header must agree with the height of the decoded image.
    EXPECT_EQ(full->Encoded()->height(), full->Encoded()->Pixels()->height);
    // Pixels() comes first because it is the attempt to decode that fills in the error read on the
    // next line.
    EXPECT_FALSE(cut->Encoded()->Pixels());
    EXPECT_NE(cut->Encoded()->error().find("bad PNG"), std::string::npos) << cut->Encoded()->error();
    // Neither may wait for decoding: the oversized image is refused from its header, and the HTML
    // because it is no image at all.
    for (const char* path : {"/huge.png", "/login.png"}) {
        auto r = WebRequest::Picture(server.Url(path));
        ASSERT_TRUE(Await(r)) << path;
        EXPECT_TRUE(r->Failed()) << path;
        EXPECT_FALSE(r->Encoded()) << path;
    }
}

// Adds a temporary folder tree to the transport fixture. The asset root is a subfolder of base_,
// which leaves room beside it for a file that must stay out of reach.
class AssetFolder : public WebRequestTest {
  protected:
    void SetUp() override {
        WebRequestTest::SetUp();
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        base_ = fs::temp_directory_path() / ("sky-assets-" + std::to_string(::getpid()));
        // Clears what an earlier run with the same process id may have left; creating a symlink
        // that already exists would throw.
        fs::remove_all(base_);
        // Creates base_ and the root on the way. This must come before the writes, since opening
        // an output stream does not create folders.
        fs::create_directories(root() / "promotion");
        Write(root() / "promotion/demo.csv", "GameName,GameLink\nA,B\n");
        Write(root() / "promotion/icon.png", Fixture("rgb.png"));
        Write(root() / "big.txt", std::string(2000, 'b'));
        Write(base_ / "secret.txt", "outside");
        // The link's own path lies inside the root while its target does not, so comparing path
        // text alone would accept it.
        fs::create_symlink(base_ / "secret.txt", root() / "escape.txt");
        fs::create_symlink("/etc", root() / "etc");
    }
    void TearDown() override {
        // remove_all deletes symbolic links without following them, so the link to /etc goes and
        // its target is left alone.
        fs::remove_all(base_);
        WebRequestTest::TearDown();
    }
    fs::path root() const { return base_ / "assets"; }
    static void Write(const fs::path& path, const std::string& text) {
        // The stream is a temporary, so the file is flushed and closed by the end of this
        // statement and can be read at once.
        std::ofstream(path, std::ios::binary) << text;
    }
    fs::path base_;
};

// Asset URLs go through the same image check and byte cap as downloads, with the same messages.
TEST_P(AssetFolder, ReadsFilesInsideTheRootThroughTheSameChecks) {
    auto csv = WebRequest::Text("asset:promotion/demo.csv", {}, root());
    auto icon = WebRequest::Image("asset:./promotion/icon.png", {}, root());
    auto notImage = WebRequest::Image("asset:promotion/demo.csv", {}, root());
    // The file has 2000 bytes: a cap of 1999 must refuse it and the next line's 2000 must accept
    // it.
    auto capped = WebRequest::Text("asset:big.txt", {.maxBytes = 1999}, root());
    auto fits = WebRequest::Text("asset:big.txt", {.maxBytes = 2000}, root());
    for (const auto& r : {csv, icon, notImage, capped, fits}) ASSERT_TRUE(Await(r)) << r->Url();
    EXPECT_EQ(csv->Text(), "GameName,GameLink\nA,B\n");
    ASSERT_FALSE(icon->Failed()) << icon->Error();
    EXPECT_EQ(icon->Image().At(0, 0), (RgbPixel{255, 0, 0}));
    EXPECT_EQ(notImage->Error(), "not a PNG or JPEG image");
    EXPECT_EQ(capped->Error(), "download larger than 1999 bytes");
    EXPECT_EQ(fits->Text().size(), 2000u);
}

TEST_P(AssetFolder, RefusesPathsThatLeaveTheRootOrNameNoFile) {
    // Covers parent steps, absolute paths, links to a file and to a folder, backslashes, a folder
    // and an empty name. The last entry passes its length of 26 so that the zero byte and the x
    // after it are kept; read as a C string it would shrink to the valid demo.csv.
    const std::vector<std::string> urls = {
        "asset:../secret.txt",
        "asset:promotion/../../secret.txt",
        "asset:..",
        "asset:" + (base_ / "secret.txt").string(),
        "asset://etc/passwd",
        "asset:escape.txt",
        "asset:etc/passwd",
        "asset:promotion\\..\\..\\secret.txt",
        "asset:missing.csv",
        "asset:promotion",
        "asset:",
        std::string("asset:promotion/demo.csv\0x", 26),
    };
    for (const auto& url : urls) {
        auto r = WebRequest::Text(url, {}, root());
        ASSERT_TRUE(Await(r)) << url;
        EXPECT_TRUE(r->Failed()) << url;
        EXPECT_EQ(r->Text(), "") << url;
    }
    // The same path is read successfully in the test above; here no root is passed, and that alone
    // makes it fail.
    auto unset = WebRequest::Text("asset:promotion/demo.csv");
    ASSERT_TRUE(Await(unset));
    EXPECT_EQ(unset->Error(), "no asset folder is set");
}

// Letting go of the last handle is how a request is cancelled. The server must see the connections
// close early, and the transport must go on serving new requests.
TEST_P(WebRequestTest, DroppingHandlesMidTransferAbortsThem) {
    LoopbackHttpServer server;
    server.Route("/endless", HttpRoute::Endless());
    server.Route("/trickle", HttpRoute::Trickle(std::string(1000, 't'), 20ms));
    server.Route("/slow.png", HttpRoute::Trickle(Fixture("rgb.png"), 50ms));
    server.Route("/after", HttpRoute::Body("still working"));
    const WebLimits unlimited{.maxBytes = std::size_t(1) << 40};  // only cancelling can end /endless
    {
        auto a = WebRequest::Text(server.Url("/endless"), unlimited);
        auto b = WebRequest::Image(server.Url("/slow.png"));
        auto c = WebRequest::Text(server.Url("/trickle"));
        // Waits until the server has seen all three requests, so that dropping them interrupts
        // running transfers and not queued ones. The 5 s bound keeps a failure from hanging the
        // test.
        for (auto until = std::chrono::steady_clock::now() + 5s;
             server.Hits("/endless") + server.Hits("/slow.png") + server.Hits("/trickle") < 3 &&
             std::chrono::steady_clock::now() < until;) {
            a->IsDone(), b->IsDone(), c->IsDone();  // polls, as a game routine would
            std::this_thread::sleep_for(5ms);
        }
        // Confirms that none ended by itself; otherwise the closed connections counted below would
        // prove nothing.
        ASSERT_FALSE(a->IsDone() || b->IsDone() || c->IsDone());
    }
    // Handles dropped before their workers start are skipped; later requests still get a worker.
    for (int i = 0; i < 20; ++i) WebRequest::Text(server.Url("/endless"), unlimited);
    // Three is the number that is certain: a, b and c were in progress, while how many of the
    // twenty reached the server depends on timing.
    EXPECT_TRUE(server.WaitClosedEarly(3, 3s));
    auto after = WebRequest::Text(server.Url("/after"));
    ASSERT_TRUE(Await(after));
    EXPECT_EQ(after->Text(), "still working");
}

// The generated names read like Curl/WebRequestTest.FollowsAtMostThreeRedirects/Polled.
INSTANTIATE_TEST_SUITE_P(Curl, WebRequestTest, ::testing::ValuesIn(DesktopTransports()),
                         [](const auto& info) { return std::string(info.param.name); });
// The derived fixture is a suite of its own and needs its own instantiation; it does not run the
// base suite's tests again.
INSTANTIATE_TEST_SUITE_P(Curl, AssetFolder, ::testing::ValuesIn(DesktopTransports()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sky
