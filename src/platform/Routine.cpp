#include "platform/Routine.h"

#include "platform/Component.h"
#include "platform/Engine.h"

namespace sky {
namespace {
// Routines start all through play (an enemy's shots, every hit effect), so their frames are pooled in
// size classes; frames larger than the largest class come from the heap each time.
constexpr std::size_t kClassBytes = 64, kClasses = 64;
struct FreeFrame {
    FreeFrame* next;
};
FreeFrame* g_freeFrames[kClasses] = {};

std::size_t ClassOf(std::size_t size) {
    return (size + kClassBytes - 1) / kClassBytes;
}
}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    const std::size_t c = ClassOf(size);
    if (c >= kClasses) return ::operator new(size);
    if (FreeFrame* f = g_freeFrames[c]) {
        g_freeFrames[c] = f->next;
        return f;
    }
    return ::operator new(c* kClassBytes);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    const std::size_t c = ClassOf(size);
    if (c >= kClasses) return ::operator delete(frame);
    auto* f = static_cast<FreeFrame*>(frame);
    f->next = g_freeFrames[c];
    g_freeFrames[c] = f;
}

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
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
