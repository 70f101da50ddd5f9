/*
 * Takes the house ads from load to close. OnLoad queues a picture request, Poll finishes the
 * settled ones and raises loaded or failed on the unit, and OnShow then draws the banner or opens
 * a full-screen ad. open_ refers weakly to that one ad, and the open time, the reward flag and the
 * held time scale go with it. Poll adds one frame's time per call, so it belongs in each frame
 * exactly once. Button presses and the Close, Click and Reward commands end in the same private
 * methods.
 */
#include "platform/services/HouseAdsSdk.h"

#include <cmath>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SystemOs.h"
#include "platform/services/HouseAdsScreen.h"

namespace sky {
namespace {
// Rounds up, so 4.2 seconds left reads 5 s and 0 does not appear while time remains.
std::string CountdownText(float secondsLeft) {
    int left = static_cast<int>(std::ceil(secondsLeft));
    return "Reward in " + std::to_string(left) + " s - closing now forfeits it";
}
}  // namespace

// Finish stores one as the unit's sdkData and OnDestroy drops it.
struct HouseAdsSdk::Creative {
    HouseAd ad;
    std::shared_ptr<const RgbImage> image;
};

// Shared with the screen's button handlers, which may outlive the SDK by a frame.
struct HouseAdsSdk::Link {
    HouseAdsSdk* sdk = nullptr;
};

HouseAdsSdk::HouseAdsSdk(Engine& engine, GameObject& parent, Options options)
    : engine_(engine), options_(std::move(options)), link_(std::make_shared<Link>()) {
    link_->sdk = this;
    HouseAdsScreen& screen = HouseAdsScreen::Build(engine, parent, options_.sortingOrder);
    // Kept as a handle because the object can go away with its parent; screen() looks it up anew
    // and may return null.
    screenObject_ = screen.gameObject().handle();
    std::weak_ptr<Link> link = link_;
    // Wraps an action so that it runs only while the link exists and still points to an SDK. The
    // weak pointer keeps the handlers from extending the link's life.
    auto call = [link](void (HouseAdsSdk::*action)()) {
        return [link, action] {
            if (auto l = link.lock(); l && l->sdk) (l->sdk->*action)();
        };
    };
    screen.onClick = call(&HouseAdsSdk::ClickOpen);
    screen.onClose = call(&HouseAdsSdk::CloseOpen);
    screen.onBannerClick = call(&HouseAdsSdk::ClickBanner);
}

HouseAdsSdk::~HouseAdsSdk() {
    // Cuts the button handlers off first, so no later press reaches this object.
    link_->sdk = nullptr;
    if (clockHeld_ && engine_.time().timeScale == 0) engine_.time().timeScale = heldTimeScale_;
    DetachUnits();
}

HouseAdsScreen* HouseAdsSdk::screen() const {
    GameObject* o = screenObject_.Get(engine_);
    return o ? o->GetComponent<HouseAdsScreen>() : nullptr;
}

// The cast relies on Finish storing a Creative in sdkData. The result is null for a unit without
// one.
const HouseAdsSdk::Creative* HouseAdsSdk::CreativeOf(const AdUnit& unit) {
    return static_cast<const Creative*>(unit.sdkData.get());
}

// Raises nothing itself: with no creatives the request stays null and a later Poll reports the
// failure. The serial lets Poll recognise a load that a newer one has replaced.
void HouseAdsSdk::OnLoad(AdUnit& unit) {
    Pending p{unit.weak_from_this(), unit.loadSerial(), 0, nullptr};
    if (!options_.creatives.empty()) {
        // With three creatives the loads take 0, 1, 2, 0 and so on; a load that fails later has
        // still used its turn.
        p.creative = nextCreative_++ % options_.creatives.size();
        p.request = WebRequest::Image(options_.creatives[p.creative].image, options_.limits);
        // Recorded and replayed sessions see a shipped creative in the frame that asked for it.
        if (engine_.lockstep()) p.request->SettleIfLocal();
    }
    pending_.push_back(std::move(p));
}

void HouseAdsSdk::Poll() {
    // Settled loads leave pending_ before Finish runs, because the events it raises may start a
    // load that adds to pending_.
    std::vector<Pending> done;
    std::erase_if(pending_, [&](const Pending& p) {
        auto unit = p.unit.lock();
        // Forgets a load whose unit is gone, has left the loading state or has begun a newer load.
        if (!unit || unit->state() != AdUnit::State::Loading || unit->loadSerial() != p.serial) return true;
        if (p.request && !p.request->IsDone()) return false;
        done.push_back(p);
        return true;
    });
    for (const Pending& p : done) Finish(p);

    auto open = open_.lock();
    if (!open || !open->IsOpen()) {
        // The ad went without a close (its object dropped): take its panel and the clock stop away.
        HouseAdsScreen* s = screen();
        if (clockHeld_ || (s && s->panelShown())) CloseOpen();
        return;
    }
    // Unscaled time, since the time scale may be 0 while the ad is open and scaled time would then
    // stand still.
    openSeconds_ += engine_.time().unscaledDeltaTime;
    if (open->format() == AdFormat::RewardedVideo && !rewardEarned_) {
        // With videoSeconds 5 and 1.8 s open, 3.2 s remain and the line reads 4 s; from 5 s on the
        // reward is due.
        if (openSeconds_ >= options_.videoSeconds) {
            EarnReward();
        } else if (HouseAdsScreen* s = screen()) {
            s->SetCountdown(CountdownText(options_.videoSeconds - openSeconds_));
        }
    }
    // The watchdog: no ad keeps the player from the game, whatever happens to its controls.
    if (openSeconds_ >= options_.maxOpenSeconds) {
        Log::Line("house ads: an ad stayed open " +
                  std::to_string(static_cast<int>(options_.maxOpenSeconds)) + " s; closing it");
        CloseOpen();
    }
}

void HouseAdsSdk::Finish(const Pending& p) {
    auto unit = p.unit.lock();
    // Checked again because events from an earlier Finish in the same Poll may have changed this
    // unit.
    if (!unit || unit->state() != AdUnit::State::Loading) return;
    if (TakeArmedFailure(unit->format())) return unit->RaiseFailedToLoad("failed on command");
    if (!p.request) return unit->RaiseFailedToLoad("no house ads are configured");
    if (p.request->Failed()) {
        Log::Line("house ads: creative " + p.request->Url() + ": " + p.request->Error());
        return unit->RaiseFailedToLoad(p.request->Error());
    }
    // Set before loaded is raised, so a handler that shows the ad at once finds its creative.
    unit->sdkData =
        std::make_shared<Creative>(Creative{options_.creatives[p.creative], p.request->SharedImage()});
    unit->RaiseLoaded();
    Refresh();
}

void HouseAdsSdk::OnShow(AdUnit& unit) {
    if (unit.format() == AdFormat::Banner) return Refresh();
    if (open_.lock()) return;  // one full-screen ad at a time
    Open(unit);
}

void HouseAdsSdk::OnHide(AdUnit& unit) {
    Refresh();
}

void HouseAdsSdk::OnDestroy(AdUnit& unit) {
    if (open_.lock().get() == &unit) {
        open_.reset();
        if (clockHeld_ && engine_.time().timeScale == 0) engine_.time().timeScale = heldTimeScale_;
        clockHeld_ = false;
    }
    unit.sdkData.reset();
    // The object is on its way out: draw what remains without it.
    if (HouseAdsScreen* s = screen()) {
        if (unit.format() == AdFormat::Banner && unit.IsVisible())
            s->ShowBanner(false, AdSize::Banner, nullptr, "");
        if (unit.format() != AdFormat::Banner) s->ShowPanel(false, false, nullptr, "");
    }
}

void HouseAdsSdk::Open(AdUnit& unit) {
    open_ = unit.weak_from_this();
    openSeconds_ = 0;
    rewardEarned_ = false;
    // While the clock is already held the scale is not read again, or the 0 would be saved as the
    // value to restore.
    if (options_.pauseGameWhileOpen && !clockHeld_) {
        heldTimeScale_ = engine_.time().timeScale;
        engine_.time().timeScale = 0;
        clockHeld_ = true;
    }
    if (HouseAdsScreen* s = screen()) {
        const Creative* c = CreativeOf(unit);
        s->ShowPanel(true, unit.format() == AdFormat::RewardedVideo, c ? c->image : nullptr,
                     c ? c->ad.title : "");
        if (unit.format() == AdFormat::RewardedVideo) s->SetCountdown(CountdownText(options_.videoSeconds));
    }
    // Raised last, with the panel, the clock and open_ in place, so a handler may close the ad
    // right away.
    unit.RaiseOpening();
}

// Shared end for the close button, the watchdog, the Close command and a clicked interstitial.
// open_ is cleared and the clock restored before closed is raised, so a handler can show the next
// ad at once. With no open ad it only tidies the clock and the panel.
void HouseAdsSdk::CloseOpen() {
    auto open = open_.lock();
    open_.reset();
    if (clockHeld_) {
        // Someone else may have set the clock meanwhile; only undo our own stop.
        if (engine_.time().timeScale == 0) engine_.time().timeScale = heldTimeScale_;
        clockHeld_ = false;
    }
    if (HouseAdsScreen* s = screen()) s->ShowPanel(false, false, nullptr, "");
    if (open) open->RaiseClosed();
}

void HouseAdsSdk::ClickOpen() {
    // Holds the unit through its events, even if a handler lets go of it. A rewarded video stays
    // open after a click and its countdown goes on.
    auto open = open_.lock();
    if (!open) return;
    if (const Creative* c = CreativeOf(*open)) SystemOs::OpenUrl(c->ad.url);
    open->RaiseLeavingApplication();
    // The player went to the store page: the interstitial has done its job.
    if (open->format() == AdFormat::Interstitial) CloseOpen();
}

void HouseAdsSdk::ClickBanner() {
    AdUnit* banner = VisibleBanner();
    if (!banner) return;
    // Keeps the banner alive through the three events, which are raised in one go because a banner
    // click opens no panel.
    auto keep = banner->shared_from_this();
    if (const Creative* c = CreativeOf(*banner)) SystemOs::OpenUrl(c->ad.url);
    banner->RaiseOpening();
    banner->RaiseLeavingApplication();
    banner->RaiseClosed();
}

void HouseAdsSdk::EarnReward() {
    auto open = open_.lock();
    if (!open || open->format() != AdFormat::RewardedVideo || rewardEarned_) return;
    // Set before the event, so a repeated call, even from a handler, cannot pay twice. Open resets
    // it for the next ad.
    rewardEarned_ = true;
    if (HouseAdsScreen* s = screen()) s->SetCountdown("Reward earned!");
    open->RaiseRewarded();
}

std::string HouseAdsSdk::Close() {
    if (!open_.lock()) return "no full-screen ad is open";
    CloseOpen();
    return "";
}

// A full-screen ad takes the click before a banner does.
std::string HouseAdsSdk::Click() {
    if (open_.lock()) {
        ClickOpen();
    } else if (VisibleBanner()) {
        ClickBanner();
    } else {
        return "no ad is open or on screen";
    }
    return "";
}

std::string HouseAdsSdk::Reward() {
    auto open = open_.lock();
    if (!open || open->format() != AdFormat::RewardedVideo) return "no rewarded video is open";
    // Does nothing when the reward was already earned; the command still reports success.
    EarnReward();
    return "";
}

// Redraws the strip from the current state: hidden without a visible banner, and with no picture
// and an empty title when that banner has no creative.
void HouseAdsSdk::Refresh() {
    HouseAdsScreen* s = screen();
    if (!s) return;
    AdUnit* banner = VisibleBanner();
    const Creative* c = banner ? CreativeOf(*banner) : nullptr;
    s->ShowBanner(banner != nullptr, banner ? banner->size() : AdSize::Banner, c ? c->image : nullptr,
                  c ? c->ad.title : "");
}

}  // namespace sky
