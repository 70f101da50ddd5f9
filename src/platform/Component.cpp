/*
 * Passes a component's requests to its engine: activation changes, routines and delayed calls of
 * named operations. Delayed calls live in the engine's shared invocations_ list and are matched by
 * owner and name, while the operations themselves are kept in the component. The engine is reached
 * through owner_, so the component must be attached to an object before these calls are used.
 */
#include "platform/Component.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/GameObject.h"

namespace sky {

Transform& Component::transform() const {
    return owner_->transform();
}
Engine& Component::engine() const {
    return owner_->engine();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // On an inactive object only the flag changes, and the engine is not told.
    if (!owner_->activeInHierarchy()) return;
    if (enabled) {
        engine().ComponentActivated(*this);
    } else if (live_) {
        // Disabling a component keeps its routines; only deactivating its object ends them.
        engine().ComponentDeactivated(*this);
    }
}

RoutineHandle Component::StartCoroutine(Routine routine) {
    return {engine().StartRoutine(*this, std::move(routine))};
}
void Component::StopCoroutine(RoutineHandle handle) {
    engine().StopRoutine(handle.id);
}
void Component::StopAllCoroutines() {
    engine().StopRoutinesOf(*this);
}

void Component::Invoke(std::string_view operation, float delaySeconds) {
    // The negative rate marks a call that does not repeat.
    InvokeRepeating(operation, delaySeconds, -1.0f);
}

void Component::InvokeRepeating(std::string_view operation, float delaySeconds, float rateSeconds) {
    // The due time is absolute game time: at 12.0 with a delay of 0.5 the call is due at 12.5. A
    // negative delay counts as zero.
    engine().invocations_.push_back(
        {this, std::string(operation), engine().time().time + std::max(0.0f, delaySeconds), rateSeconds});
}

void Component::CancelInvoke(std::string_view operation) {
    for (auto& inv : engine().invocations_) {
        // Entries are marked, not erased, so cancelling does not shift the list under code that is
        // walking it.
        if (inv.owner == this && inv.operation == operation) inv.cancelled = true;
    }
}

void Component::CancelInvoke() {
    for (auto& inv : engine().invocations_) {
        if (inv.owner == this) inv.cancelled = true;
    }
}

bool Component::IsInvoking(std::string_view operation) const {
    const auto& list = owner_->engine().invocations_;
    return std::any_of(list.begin(), list.end(), [&](const auto& inv) {
        // Cancelled entries can still be in the list, so they must be skipped here.
        return inv.owner == this && !inv.cancelled && inv.operation == operation;
    });
}

void Component::Expose(std::string name, std::function<void()> operation) {
    // The wrapper drops the number, so both kinds of operation share one signature and
    // CallOperation need not tell them apart.
    operations_.emplace_back(std::move(name), [op = std::move(operation)](float) { op(); });
}

void Component::ExposeFloat(std::string name, std::function<void(float)> operation) {
    operations_.emplace_back(std::move(name), std::move(operation));
}

bool Component::HasOperation(std::string_view name) const {
    return std::any_of(operations_.begin(), operations_.end(),
                       [&](const auto& op) { return op.first == name; });
}

bool Component::CallOperation(std::string_view name, float argument) {
    for (auto& [opName, op] : operations_) {
        // The first match wins, so a second operation exposed under the same name is not reached.
        if (opName == name) {
            op(argument);
            return true;
        }
    }
    return false;
}

std::vector<std::string> Component::OperationNames() const {
    std::vector<std::string> names;
    for (const auto& op : operations_) names.push_back(op.first);
    return names;
}

}  // namespace sky
