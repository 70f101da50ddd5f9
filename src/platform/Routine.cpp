#include "platform/Routine.h"

#include "platform/Component.h"
#include "platform/Engine.h"

namespace sky {

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(std::coroutine_handle<promise_type> h) noexcept {
    promise_type& p = h.promise();
    if (p.parent) {
        // A nested routine ended: its parent carries on at once, in the same step.
        if (p.state) p.state->leaf = p.parent;
        return p.parent;
    }
    return std::noop_coroutine();
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
    promise_type& child = handle_.promise();
    child.parent = parent;
    child.state = parent.promise().state;
    if (child.state) child.state->leaf = handle_;
    return handle_;
}

void Routine::await_resume() {
    if (handle_ && handle_.promise().error) std::rethrow_exception(handle_.promise().error);
}

void NextFrame::await_suspend(Routine::Handle h) const {
    RoutineState* s = h.promise().state;
    s->wait = {RoutineWait::Kind::NextFrame, 0, {}};
}

void WaitSeconds::await_suspend(Routine::Handle h) const {
    RoutineState* s = h.promise().state;
    s->wait = {RoutineWait::Kind::Seconds, s->owner->engine().time().time + seconds, {}};
}

void WaitUntil::await_suspend(Routine::Handle h) {
    RoutineState* s = h.promise().state;
    s->wait = {RoutineWait::Kind::Until, 0, std::move(condition)};
}

}  // namespace sky
