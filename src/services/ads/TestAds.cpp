/*
 * Lets a test screen drive the ads service by hand. The constructor exposes named operations,
 * Start ties the four buttons to them by name, and the ad callbacks switch on objects that show
 * the outcome. Without an API instance a press does nothing.
 */
#include "services/ads/TestAds.h"

#include "platform/ContentReader.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/ui/Button.h"
#include "services/ads/API.h"

namespace sky {
namespace {
// The screen may be gone (another scene) when a callback comes back a frame or an ad later.
template <class F>
auto Later(TestAds& screen, F action) {
    // Keeps a handle instead of a reference and looks the screen up again when called; if it is
    // gone, the result is dropped. The open argument list serves both the interstitial's empty
    // callback and the video's bool.
    return [handle = screen.gameObject().handle(), engine = &screen.engine(), action](auto... args) {
        GameObject* o = handle.Get(*engine);
        if (TestAds* t = o ? o->GetComponent<TestAds>() : nullptr) action(*t, args...);
    };
}
}  // namespace

// These names must match the texts given to Bind in Start.
TestAds::TestAds() {
    Expose("LoadShowFull", [this] { LoadShowFull(); });
    Expose("TestShowBanner", [] {
        if (API::Ins) API::Ins->ShowBanner();
    });
    Expose("TestHideBanner", [] {
        if (API::Ins) API::Ins->HideBanner();
    });
    Expose("TestShowFull", [this] {
        if (API::Ins) API::Ins->ShowInterstitial(Later(*this, [](TestAds& t) { t.CompleteFull(); }));
    });
    Expose("TestShowVideo", [this] {
        if (API::Ins)
            API::Ins->ShowRewardedVideo(
                Later(*this, [](TestAds& t, bool complete) { t.CompleteVideo(complete); }));
    });
}

void TestAds::Load(ContentReader& r) {
    r.ReadRef("btnShowBanner", btnShowBanner);
    r.ReadRef("btnHideBanner", btnHideBanner);
    r.ReadRef("btnShowFull", btnShowFull);
    r.ReadRef("btnShowVideo", btnShowVideo);
    r.ReadRef("completeFull", completeFull);
    r.ReadRefs("completeVideo", completeVideo);
}

void TestAds::Bind(Button* button, const char* operation) {
    // A button left unset in the content is skipped.
    if (!button) return;
    button->target = &gameObject();
    button->operation = operation;
}

void TestAds::Start() {
    Bind(btnShowBanner, "TestShowBanner");
    Bind(btnHideBanner, "TestHideBanner");
    Bind(btnShowFull, "TestShowFull");
    Bind(btnShowVideo, "TestShowVideo");
}

void TestAds::LoadShowFull() {
    if (API::Ins) API::Ins->RequestInterstitial();
}

void TestAds::CompleteFull() {
    if (completeFull) completeFull->SetActive(true);
}

void TestAds::CompleteVideo(bool complete) {
    // Slot 0 is shown for a completed video and slot 1 for one that was not; a short list or an
    // empty slot shows nothing.
    std::size_t index = complete ? 0 : 1;
    if (index < completeVideo.size() && completeVideo[index]) completeVideo[index]->SetActive(true);
}

}  // namespace sky
