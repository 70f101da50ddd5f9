#pragma once
// Replaces the global operator new and delete of a benchmark program so that every heap allocation made
// through them is counted (and, while `Stacks()` is armed, its call stack recorded). Include it from exactly
// one source file of the program.

#include <atomic>
#include <cstdlib>
#include <new>

#include "AllocationStacks.h"

namespace bench {
inline std::atomic<long long> g_allocations{0};
/// Allocations made through operator new since the program started.
inline long long Allocations() {
    return g_allocations.load(std::memory_order_relaxed);
}
inline AllocationStacks g_stacks;
/// The recorder of allocation stacks, disarmed until asked.
inline AllocationStacks& Stacks() {
    return g_stacks;
}
inline void CountAllocation() {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    g_stacks.Record();
}
}  // namespace bench

void* operator new(std::size_t n) {
    bench::CountAllocation();
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    return operator new(n);
}
void* operator new(std::size_t n, std::align_val_t a) {
    bench::CountAllocation();
    const auto align = static_cast<std::size_t>(a);
    if (void* p = std::aligned_alloc(align, (n + align - 1) & ~(align - 1))) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n, std::align_val_t a) {
    return operator new(n, a);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
