#pragma once
// The ads SDK of headless sessions and tests: no network and nothing drawn. A load ends at the poll of
// the frame after it was asked for, successfully unless a failure was ordered (FailLoading) or loads
// are held; a full-screen ad opens the moment it is shown and stays open until the player's action
// (Close) ends it. Every outcome is decided by the calls made, so sessions replay exactly.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/AdsSdk.h"

namespace sky {

class ScriptedAdsSdk : public AdsSdk {
  public:
    ScriptedAdsSdk() = default;
    ~ScriptedAdsSdk() override;

    void Poll() override;

    /// While held, loads stay in progress until SucceedLoading or FailLoading ends them.
    void SetHoldLoads(bool hold) { holdLoads_ = hold; }
    /// Ends the loads in progress (of one format, or all) successfully, now.
    std::string SucceedLoading(std::optional<AdFormat> format);
    /// Loads asked for since the start, by format (for tests).
    int LoadCount(AdFormat format) const;
    /// Polls run so far.
    std::uint64_t polls() const { return polls_; }

  protected:
    void OnLoad(AdUnit& unit) override;
    void OnShow(AdUnit& unit) override;

  private:
    struct Pending {
        std::weak_ptr<AdUnit> unit;
        std::uint64_t serial;
        std::uint64_t askedAtPoll;
    };
    std::vector<Pending> pending_;
    std::uint64_t polls_ = 0;
    bool holdLoads_ = false;
    int loads_[3] = {0, 0, 0};
};

}  // namespace sky
