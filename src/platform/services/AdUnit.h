#pragma once
// One ad object of the ads SDK: a banner, an interstitial or the shared rewarded video. The game
// subscribes to its events and calls load, show, hide and destroy; the SDK that made it decides when a
// load ends and what the player does with an open ad, and raises the events through the Raise* calls.
//
// Events are raised on the main thread only (from AdsSdk::Poll or from the player's actions), never
// from a worker. A handler may drop the game's last reference to the object it was called for.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace sky {

class AdsSdk;

enum class AdFormat { Banner, Interstitial, RewardedVideo };
/// Banner: the standard 320 x 50 units; SmartBanner: the full screen width, height chosen by the SDK.
enum class AdSize { Banner, SmartBanner };
enum class AdPosition { Bottom };
/// The SDK's default request: no targeting, keywords or extras.
struct AdRequest {};

class AdUnit : public std::enable_shared_from_this<AdUnit> {
  public:
    enum class State { Idle, Loading, Loaded, Open, Destroyed };

    /// Handlers the game sets; any may be empty. `failedToLoad` gets one line saying why.
    struct Events {
        std::function<void()> loaded;
        std::function<void(const std::string& reason)> failedToLoad;
        std::function<void()> opening;
        std::function<void()> leavingApplication;
        std::function<void()> closed;
        std::function<void()> rewarded;  ///< rewarded video only
    };
    Events events;

    AdUnit(AdsSdk& sdk, AdFormat format, std::string unitId, AdSize size = AdSize::Banner);
    ~AdUnit();
    AdUnit(const AdUnit&) = delete;
    AdUnit& operator=(const AdUnit&) = delete;

    AdFormat format() const { return format_; }
    AdSize size() const { return size_; }
    const std::string& unitId() const { return unitId_; }
    State state() const { return state_; }
    /// Counts the loads started; an SDK ends a load only while this still matches.
    std::uint64_t loadSerial() const { return loadSerial_; }

    /// Starts loading with the unit id given at creation. Ignored while open or destroyed.
    void LoadAd(const AdRequest& request);
    /// Starts loading under another unit id (the rewarded video takes its id with each request).
    void LoadAd(const AdRequest& request, std::string unitId);
    /// A load finished and the ad has not been shown since.
    bool IsLoaded() const { return state_ == State::Loaded; }
    /// Interstitial and video: shows a loaded ad full screen (nothing when not loaded).
    /// Banner: makes the banner visible again after Hide.
    void Show();
    /// Banner only: takes the banner off the screen; the object stays for a later Show.
    void Hide();
    /// Ends the object: a loading ad is dropped, an open one closes (raising closed), a banner goes.
    void Destroy();
    /// Full-screen: the ad covers the screen. Banner: its ad page is open after a tap.
    bool IsOpen() const { return state_ == State::Open; }
    /// Banner only: loaded and not hidden, so it is on the screen.
    bool IsVisible() const { return format_ == AdFormat::Banner && visible_ && !hidden_; }

    // --- for the SDK that made the object ---------------------------------------------------------
    void RaiseLoaded();
    void RaiseFailedToLoad(const std::string& reason);
    void RaiseOpening();
    void RaiseLeavingApplication();
    void RaiseClosed();
    void RaiseRewarded();
    /// SDK-private data (the house ads keep the creative here).
    std::shared_ptr<void> sdkData;

  private:
    friend class AdsSdk;
    AdsSdk* sdk_;
    AdFormat format_;
    AdSize size_;
    std::string unitId_;
    State state_ = State::Idle;
    std::uint64_t loadSerial_ = 0;
    bool visible_ = false;  // banner: loaded, so shown unless hidden
    bool hidden_ = false;   // banner: Hide called after the last Show
};

}  // namespace sky
