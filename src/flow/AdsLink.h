#pragma once
// What the run controller needs of the ads service, which lives in the services area and may be
// absent. The service implements this interface and registers itself while it exists; until then
// Ins() is null and pause and game over take effect at once.

#include <functional>

namespace sky {

class AdsLink {
  public:
    virtual ~AdsLink() = default;
    /// Shows an interstitial where possible and calls `done` exactly once: after the advertisement
    /// closes, or on a following frame when none is shown.
    virtual void ShowInterstitial(std::function<void()> done) = 0;
    virtual void HideBanner() = 0;
    virtual void ShowBanner() = 0;

    /// The registered ads service, or null.
    static AdsLink* Ins();
    /// Registers the service (null to unregister; a service unregisters itself when it goes).
    static void Set(AdsLink* service);
};

}  // namespace sky
