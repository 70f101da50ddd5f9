/*
 * Runs the state machine of one ad. The game's calls check the state and pass the request to the
 * SDK, which answers later through the Raise calls; these move the state on and then run the
 * game's handler. Because the state changes first, a handler can call straight back into the
 * object, for instance to load again from closed. The object must be owned by a shared_ptr, since
 * raising an event takes a reference to itself.
 */
#include "platform/services/AdUnit.h"

#include "platform/services/AdsSdk.h"

namespace sky {
namespace {
// Handlers run from a copy, and with the object kept alive, so one may drop or replace the object.
template <class F, class... A>
void Fire(const F& handler, A&&... args) {
    F copy = handler;
    if (copy) copy(std::forward<A>(args)...);
}
}  // namespace

AdUnit::AdUnit(AdsSdk& sdk, AdFormat format, std::string unitId, AdSize size)
    : sdk_(&sdk), format_(format), size_(size), unitId_(std::move(unitId)) {}

AdUnit::~AdUnit() {
    // Destroy has already told the SDK when the state is Destroyed, so OnDestroy is not sent
    // twice.
    if (state_ != State::Destroyed && sdk_) sdk_->OnDestroy(*this);
    if (sdk_) sdk_->Forget(*this);
}

void AdUnit::LoadAd(const AdRequest& request) {
    if (!sdk_ || state_ == State::Open || state_ == State::Destroyed) return;
    state_ = State::Loading;
    // Counted before OnLoad, so the SDK sees the new number: two loads give 1 then 2, and a result
    // for 1 can be recognised as outdated.
    ++loadSerial_;
    sdk_->OnLoad(*this);
}

void AdUnit::LoadAd(const AdRequest& request, std::string unitId) {
    // Checked here too, so that an ignored call leaves the unit id alone.
    if (state_ == State::Open || state_ == State::Destroyed) return;
    unitId_ = std::move(unitId);
    LoadAd(request);
}

void AdUnit::Show() {
    if (!sdk_) return;
    if (format_ == AdFormat::Banner) {
        if (state_ == State::Destroyed) return;
        hidden_ = false;
        sdk_->OnShow(*this);
        return;
    }
    if (state_ == State::Loaded) sdk_->OnShow(*this);
}

void AdUnit::Hide() {
    if (!sdk_ || format_ != AdFormat::Banner || state_ == State::Destroyed) return;
    hidden_ = true;
    sdk_->OnHide(*this);
}

void AdUnit::Destroy() {
    if (state_ == State::Destroyed) return;
    auto keep = shared_from_this();
    bool wasOpen = state_ == State::Open && format_ != AdFormat::Banner;
    if (sdk_) sdk_->OnDestroy(*this);
    // Has to come before the Destroyed state, because RaiseClosed does nothing unless the ad is
    // still Open.
    if (wasOpen) RaiseClosed();
    state_ = State::Destroyed;
    visible_ = false;
}

void AdUnit::RaiseLoaded() {
    if (state_ != State::Loading) return;
    state_ = State::Loaded;
    if (format_ == AdFormat::Banner) visible_ = true;
    auto keep = shared_from_this();
    Fire(events.loaded);
}

void AdUnit::RaiseFailedToLoad(const std::string& reason) {
    if (state_ != State::Loading) return;
    state_ = State::Idle;
    auto keep = shared_from_this();
    Fire(events.failedToLoad, reason);
}

void AdUnit::RaiseOpening() {
    if (state_ == State::Destroyed || state_ == State::Open) return;
    state_ = State::Open;
    auto keep = shared_from_this();
    Fire(events.opening);
}

void AdUnit::RaiseLeavingApplication() {
    if (state_ == State::Destroyed) return;
    auto keep = shared_from_this();
    Fire(events.leavingApplication);
}

void AdUnit::RaiseClosed() {
    if (state_ != State::Open) return;
    // A banner stays loaded on screen after its ad page closes; a full-screen ad is used up.
    state_ = format_ == AdFormat::Banner ? State::Loaded : State::Idle;
    auto keep = shared_from_this();
    Fire(events.closed);
}

void AdUnit::RaiseRewarded() {
    if (format_ != AdFormat::RewardedVideo || state_ != State::Open) return;
    auto keep = shared_from_this();
    Fire(events.rewarded);
}

}  // namespace sky
