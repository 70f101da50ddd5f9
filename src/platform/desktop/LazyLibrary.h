#pragma once
// A shared library opened the first time the game wants one of its functions, not when the program
// starts. The desktop program reaches its sound mixer and its HTTP library this way: the two pull in
// some forty further libraries between them, and resolving those at every start cost more than
// anything else before the menu, in sessions that never play a sound or open a connection.
//
// Thread-safe: the first caller opens the library, later ones wait for that and share the outcome.

#include <atomic>
#include <mutex>
#include <string>

namespace sky {

class LazyLibrary {
  public:
    /// `soname` is the library's run-time name ("libcurl.so.4"), as the dynamic linker looks it up.
    explicit LazyLibrary(std::string soname);
    LazyLibrary(const LazyLibrary&) = delete;
    LazyLibrary& operator=(const LazyLibrary&) = delete;

    /// The address of the function `name`, opening the library on first use; null when the library
    /// cannot be opened or lacks the function (then problem() says which, logged once).
    void* Find(const char* name);
    template <class F>
    F* Function(const char* name) {
        return reinterpret_cast<F*>(Find(name));
    }
    /// Sets `slot` to the function `name`; false when it is missing (`slot` is then null).
    template <class F>
    bool Bind(F*& slot, const char* name) {
        slot = Function<F>(name);
        return slot != nullptr;
    }
    /// Whether the library has been opened. It stays open for the rest of the process: objects of
    /// the library may be cleaned up by static destructors that run after this one.
    bool loaded();
    /// Why the library or a function of it is missing; empty while nothing failed.
    std::string problem();

  private:
    void Open();

    const std::string soname_;
    std::once_flag opened_;
    std::mutex mutex_;
    std::atomic<void*> handle_{nullptr};
    std::string problem_;
};

}  // namespace sky
