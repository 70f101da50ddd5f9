/*
 * Find runs Open through a single call_once, so dlopen is tried once and a failure is final. The
 * handle is atomic and the failure text sits behind the mutex, so either can be read while another
 * thread is in Find.
 */
#include "platform/desktop/LazyLibrary.h"

#include <dlfcn.h>

#include "platform/Log.h"

namespace sky {

LazyLibrary::LazyLibrary(std::string soname) : soname_(std::move(soname)) {}

// Its own symbols stay out of the global scope, so nothing loaded later binds to them by accident.
void LazyLibrary::Open() {
    handle_ = dlopen(soname_.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_.load()) return;
    // dlerror clears its message on reading, so it is fetched once and kept.
    const char* reason = dlerror();
    std::lock_guard lock(mutex_);
    problem_ = "cannot load " + soname_ + ": " + (reason ? reason : "unknown error");
    Log::Line(problem_);
}

void* LazyLibrary::Find(const char* name) {
    std::call_once(opened_, [this] { Open(); });
    void* handle = handle_.load();
    if (!handle) return nullptr;
    void* address = dlsym(handle, name);
    if (!address) {
        std::lock_guard lock(mutex_);
        problem_ = soname_ + " has no function " + name;
        Log::Line(problem_);
    }
    return address;
}

bool LazyLibrary::loaded() {
    return handle_.load() != nullptr;
}

std::string LazyLibrary::problem() {
    std::lock_guard lock(mutex_);
    return problem_;
}

}  // namespace sky
