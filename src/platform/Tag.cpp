#include "platform/Tag.h"

#include <mutex>
#include <unordered_set>

namespace sky {
namespace {
// Transparent hashing: a name given as a string_view is looked up without making a string.
struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// The process's one copy of each name. Set nodes never move, and neither the set nor its lock is ever
// destroyed, so the pointers handed out stay valid to the very end (objects torn down at exit still hold
// tags, and may make some). Any thread may make a tag, hence the lock.
const std::string* Intern(std::string_view name) {
    static auto& lock = *new std::mutex;
    static auto& names = *new std::unordered_set<std::string, NameHash, std::equal_to<>>;
    const std::lock_guard<std::mutex> hold(lock);
    auto it = names.find(name);
    if (it == names.end()) it = names.emplace(name).first;
    return &*it;
}
}  // namespace

Tag::Tag() {
    static const std::string* const untagged = Intern("Untagged");
    name_ = untagged;
}

Tag::Tag(std::string_view name) : name_(Intern(name)) {}

}  // namespace sky
