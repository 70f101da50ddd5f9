/*
 * Ends ad loads by counting polls instead of waiting on a network. OnLoad queues a request stamped
 * with the unit's load serial and the current poll number, and Poll later raises its outcome on
 * the unit. SucceedLoading bypasses the queue, and the entry it leaves behind is dropped by a
 * later Poll because the unit is no longer in that load.
 */
#include "platform/services/ScriptedAdsSdk.h"

namespace sky {

ScriptedAdsSdk::~ScriptedAdsSdk() {
    DetachUnits();
}

void ScriptedAdsSdk::OnLoad(AdUnit& unit) {
    ++loads_[static_cast<int>(unit.format())];
    pending_.push_back({unit.weak_from_this(), unit.loadSerial(), polls_});
}

void ScriptedAdsSdk::OnShow(AdUnit& unit) {
    if (unit.format() != AdFormat::Banner) unit.RaiseOpening();
}

void ScriptedAdsSdk::Poll() {
    std::vector<Pending> due;
    std::erase_if(pending_, [&](const Pending& p) {
        auto unit = p.unit.lock();
        if (!unit || unit->state() != AdUnit::State::Loading || unit->loadSerial() != p.serial) return true;
        // A load asked for at polls_ = 5 is kept by the poll that starts at 5; the next starts at
        // 6 and ends it.
        if (holdLoads_ || p.askedAtPoll >= polls_) return false;
        due.push_back(p);
        return true;
    });
    ++polls_;
    // Handlers may ask for new loads: those join pending_ for a later poll.
    for (const Pending& p : due) {
        auto unit = p.unit.lock();
        // Checked again because a handler run earlier in this loop may have released the unit or
        // changed its state.
        if (!unit || unit->state() != AdUnit::State::Loading || unit->loadSerial() != p.serial) continue;
        if (TakeArmedFailure(unit->format())) {
            unit->RaiseFailedToLoad("failed on command");
        } else {
            unit->RaiseLoaded();
        }
    }
}

std::string ScriptedAdsSdk::SucceedLoading(std::optional<AdFormat> format) {
    std::vector<std::shared_ptr<AdUnit>> loading;
    for (const auto& unit : Units()) {
        if (unit->state() == AdUnit::State::Loading && (!format || unit->format() == *format))
            loading.push_back(unit);
    }
    if (loading.empty()) return "no ad is loading";
    for (const auto& unit : loading) unit->RaiseLoaded();
    return "";
}

int ScriptedAdsSdk::LoadCount(AdFormat format) const {
    return loads_[static_cast<int>(format)];
}

}  // namespace sky
