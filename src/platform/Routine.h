#pragma once
// Routines: multi-step behaviour written as C++20 coroutines that resume between frames.
//
//   Routine Blink() {
//       co_await WaitSeconds(0.5f);   // game time: stands still while the time scale is 0
//       co_await NextFrame();
//       co_await WaitUntil([this] { return ready; });
//       co_await Child();             // runs a nested routine to its end
//   }
//
// A routine is started with Component::StartCoroutine, runs at once up to its first wait, and is then
// resumed by the engine in the routine phase of the frame. It belongs to its component: deactivating
// the component's object or destroying it ends the routine (its frame is destroyed, locals included).

#include <cstdint>
#include <exception>
#include <functional>

#include "platform/Coroutine.h"

namespace sky {

class Component;
struct RoutineState;

/// What a suspended routine waits for.
struct RoutineWait {
    enum class Kind { NextFrame, Seconds, Until };
    Kind kind = Kind::NextFrame;
    double wakeTime = 0;              ///< game time at which a Seconds wait ends
    std::function<bool()> condition;  ///< checked once per frame for Until
};

class Routine {
  public:
    struct promise_type {
        RoutineState* state = nullptr;
        std::coroutine_handle<promise_type> parent;
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        /// Frames are kept and reused by size (main thread): starting routines allocates only while the
        /// busiest moment so far is outgrown.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    /// Gives up ownership of the coroutine frame (the engine takes it when the routine starts).
    Handle Release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

    // Awaiting a routine from another routine runs it as a nested step.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume();

  private:
    Handle handle_;
};

/// Shared state of one started routine (owned by the engine).
struct RoutineState {
    std::uint64_t id = 0;
    Component* owner = nullptr;
    Routine::Handle root;
    Routine::Handle leaf;  ///< the innermost running nested routine
    RoutineWait wait;
    std::uint64_t lastResumeFrame = 0;
    bool stopped = false;
    bool running = false;
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitSeconds {
    float seconds;
    explicit WaitSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitUntil {
    std::function<bool()> condition;
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
    bool await_ready() const { return condition(); }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

/// A started routine, to stop it later. Resolves to nothing once the routine has ended.
struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

}  // namespace sky
