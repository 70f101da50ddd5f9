#pragma once
// Records the call stack of every heap allocation made while armed, into fixed storage (recording must not
// allocate itself), and prints each distinct stack with its count. For finding what still allocates in a
// stretch of play: `SKY_ALLOC_STACKS=1 ./PlayAllocBench` prints them to stderr. The addresses are offsets
// into their module, ready for `addr2line -Cfie MODULE OFFSET...` (a RelWithDebInfo build names lines).

#include <execinfo.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace bench {

class AllocationStacks {
  public:
    static constexpr int kDepth = 24, kStacks = 4096;

    /// True when the environment asks for stacks (SKY_ALLOC_STACKS set and not "0").
    static bool Wanted() {
        const char* v = std::getenv("SKY_ALLOC_STACKS");
        return v && std::strcmp(v, "0") != 0;
    }

    /// Called by the counting operator new: records the caller's stack when armed.
    __attribute__((noinline)) void Record() {
        static thread_local bool inside =
            false;  // backtrace's first call loads its unwinder, which allocates
        if (!armed_.load(std::memory_order_relaxed) || inside) return;
        const int slot = next_.fetch_add(1, std::memory_order_relaxed);
        if (slot >= kStacks) return;
        inside = true;
        Stack& s = stacks_[slot];
        s.depth = backtrace(s.frames.data(), kDepth);
        inside = false;
    }
    void Arm(bool on) { armed_ = on; }

    /// Prints each distinct stack (the recorder's and operator new's own frames left out) with how often
    /// it allocated, and forgets them.
    void Print(std::FILE* out, const char* title) {
        armed_ = false;
        const int count = std::min(next_.load(), kStacks);
        std::fprintf(out, "=== %s: %d allocation(s) recorded\n", title, next_.load());
        std::sort(stacks_.begin(), stacks_.begin() + count);
        for (int i = 0; i < count;) {
            int j = i;
            while (j < count && stacks_[j] == stacks_[i]) ++j;
            std::fprintf(out, "--- %d allocation(s) at:\n", j - i);
            char** names = backtrace_symbols(stacks_[i].frames.data(), stacks_[i].depth);
            for (int f = kSkipped; f < stacks_[i].depth; ++f) std::fprintf(out, "    %s\n", names[f]);
            std::free(names);
            i = j;
        }
        if (count == kStacks) std::fprintf(out, "--- (stopped recording after %d)\n", kStacks);
        next_ = 0;
    }

  private:
    static constexpr int kSkipped = 2;  // Record and operator new
    struct Stack {
        std::array<void*, kDepth> frames{};
        int depth = 0;
        auto operator<=>(const Stack& o) const {
            return std::lexicographical_compare_three_way(frames.begin(), frames.begin() + depth,
                                                          o.frames.begin(), o.frames.begin() + o.depth);
        }
        bool operator==(const Stack& o) const { return (*this <=> o) == 0; }
    };
    std::array<Stack, kStacks> stacks_{};
    std::atomic<int> next_{0};
    std::atomic<bool> armed_{false};
};

}  // namespace bench
