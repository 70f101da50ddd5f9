/*
 * Tests which links may be opened and how they reach an external program, how platform names are
 * parsed, and how Android calls fail on a desktop. The link rules run headless, where accepted
 * links are only recorded; a second test starts a real script to see the argument it receives.
 * Refusals are counted by swapping the log's sink for one that stores lines. The count of running
 * openers belongs to the class, not to an instance, so each test that uses it expects it to return
 * to zero.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/AndroidBridge.h"
#include "platform/Log.h"
#include "platform/SystemOs.h"

namespace sky {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Collects log lines for the test's lifetime.
struct LogCapture {
    // The sink captures this object's address, so the capture must stay where it was created until
    // its destructor runs.
    LogCapture() {
        previous = Log::SetSink([this](std::string_view line) { lines.emplace_back(line); });
    }
    // Puts the earlier sink back; otherwise the next log line would be written into a destroyed
    // object.
    ~LogCapture() { Log::SetSink(previous); }
    std::vector<std::string> lines;
    Log::Sink previous;
};

TEST(SystemOs, OpenUrlAcceptsOnlyWellFormedWebAndStoreLinks) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"https://play.example.com/store/apps/details?id=com.maker.game", true},
        {"http://example.com", true},
        {"market://details?id=com.maker.game", true},
        {"HTTPS://Example.COM:8443/a/b?q=a%20b&r=1#top", true},
        {"https://[::1]/local", true},
        {"https://example.com/?a=$(x);b='c'", true},                   // harmless without a shell
        {"https://example.com/" + std::string(2048 - 20, 'a'), true},  // exactly 2048 bytes
        {"https://example.com/" + std::string(2048 - 19, 'a'), false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"intent://scan/#Intent;end", false},
        {"mailto:someone@example.com", false},
        {"-x", false},
        {"--help", false},
        {"-https://example.com", false},
        {"https://exa mple.com/", false},
        {"https://example.com/\nrm", false},
        {"https://example.com/\t", false},
        {std::string("https://example.com/\0", 21), false},
        {"https://example.com/\x7f", false},
        {"https://example.com/caf\xc3\xa9", false},
        {"https://example.com/<script>", false},
        {"https://example.com/%zz", false},
        {"https://user:pw@example.com/", false},
        {"https://", false},
        {"https:/example.com", false},
        {"https:example.com", false},
        {"market:details?id=x", false},
        {"https://example.com:99999/", false},
        {"example.com", false},
        {"", false},
    };
    SystemOs os;
    os.SetHeadless(true);
    LogCapture log;
    std::vector<std::string> accepted;
    for (const auto& [url, ok] : cases) {
        EXPECT_EQ(os.OpenUrl(url), ok) << url;
        if (ok) accepted.push_back(url);
    }
    EXPECT_EQ(os.OpenedUrls(), accepted);
    ASSERT_EQ(log.lines.size(), cases.size() - accepted.size());  // one line per refusal
    // The refused links include one with a newline and one of 2049 bytes, so a log line that
    // repeated its link unchanged and in full would fail here.
    for (const auto& line : log.lines) {
        EXPECT_EQ(line.find('\n'), std::string::npos);
        EXPECT_LT(line.size(), 300u);
    }
    EXPECT_EQ(SystemOs::RunningOpeners(), 0);  // headless: nothing started
}

// Polls every 5 ms for up to 5 s and returns as soon as the condition holds. The check after the
// loop catches a condition that came true during the last sleep.
bool WaitFor(const std::function<bool()>& condition) {
    for (auto until = std::chrono::steady_clock::now() + 5s; std::chrono::steady_clock::now() < until;) {
        if (condition()) return true;
        std::this_thread::sleep_for(5ms);
    }
    return condition();
}

TEST(SystemOs, OpenUrlStartsTheOpenerWithoutAShellAndReapsIt) {
    // The process id keeps test runs going on at the same time out of each other's directory.
    fs::path dir = fs::temp_directory_path() / ("sky-opener-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::path opener = dir / "opener";
    // The script writes each argument followed by '|', so a link split in two would show an extra
    // bar. It writes to a temporary name and renames it, so the output file is complete once it
    // exists.
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s|' \"$@\" > \"$0.tmp\" && mv \"$0.tmp\" \"$0.out\"\n";
    fs::permissions(opener, fs::perms::owner_all);
    SystemOs os;
    os.SetOpener(opener.string());
    // A shell would run the substitution and split at ';' and '&'.
    const std::string url = "https://example.com/?a=$(touch%20pwned);b='d'&c=1";
    ASSERT_TRUE(os.OpenUrl(url));
    ASSERT_TRUE(WaitFor([&] { return fs::exists(dir / "opener.out"); }));
    std::ifstream in(dir / "opener.out");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), url + "|");  // one argument, verbatim
    EXPECT_EQ(os.OpenedUrls(), std::vector<std::string>{url});
    // The script may still be finishing when its output appears, so the count is waited for, not
    // read once.
    EXPECT_TRUE(WaitFor([] { return SystemOs::RunningOpeners() == 0; }));

    // Capturing starts only now, so the single expected line belongs to the failed start below.
    LogCapture log;
    os.SetOpener((dir / "no-such-opener").string());
    EXPECT_FALSE(os.OpenUrl("https://example.com/"));
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(SystemOs::RunningOpeners(), 0);
    fs::remove_all(dir);
}

TEST(SystemOs, PlatformIdentityIsASettingNamedInLowerCase) {
    EXPECT_EQ(SystemOs::ParsePlatform("android"), Platform::Android);
    EXPECT_EQ(SystemOs::ParsePlatform("ios"), Platform::Ios);
    EXPECT_EQ(SystemOs::ParsePlatform("desktop"), Platform::Desktop);
    // Names must match exactly: a capital letter, a trailing space or an empty name gives an empty
    // result, not a default platform.
    for (const char* bad : {"Android", "", "linux", "android "})
        EXPECT_FALSE(SystemOs::ParsePlatform(bad)) << bad;
    SystemOs os;
    EXPECT_TRUE(os.IsDesktop());
    os.SetPlatform(Platform::Android);
    os.SetPackageName("com.maker.game");
    EXPECT_TRUE(os.IsAndroid());
    EXPECT_FALSE(os.IsIos());
    EXPECT_EQ(os.PackageName(), "com.maker.game");
}

TEST(AndroidBridge, EveryCallFailsDetectablyOnDesktop) {
    EXPECT_FALSE(AndroidBridge::Available());
    // Pairs each call with the class, member or method name that its error must mention.
    const std::vector<std::pair<std::string, std::function<void()>>> calls = {
        {"currentActivity", [] { AndroidBridge::CurrentActivity(); }},
        {"android.content.Intent", [] { AndroidBridge::NewObject("android.content.Intent"); }},
        {"android.content.Intent.ACTION_SEND",
         [] { AndroidBridge::GetStaticString("android.content.Intent", "ACTION_SEND"); }},
        {"android.content.Intent.createChooser",
         [] {
             AndroidBridge::CallStatic("android.content.Intent", "createChooser",
                                       {AndroidObject{}, std::string()});
         }},
        {"getLaunchIntentForPackage",
         [] { AndroidObject{}.Call("getLaunchIntentForPackage", {std::string("com.a")}); }},
    };
    for (const auto& [name, call] : calls) {
        // Written out instead of using EXPECT_THROW because the message is examined as well as the
        // type.
        try {
            call();
            ADD_FAILURE() << name << " did not throw";
        } catch (const PlatformError& e) {
            EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace sky
