#pragma once
// The standard coroutine support, under its standard names, for every toolchain the game builds with:
// libc++ before 14 (the web build's) ships it only as <experimental/coroutine>.

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
