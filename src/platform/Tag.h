#pragma once
// An object's tag. Content and code name tags by their text; each distinct name is kept once for the
// whole process, and a Tag is a pointer to that one copy, so comparing two tags (every contact handler
// does, on every contact) compares a pointer, never the texts.
//
// Names are never forgotten: the table grows by one entry per distinct name ever used, which is the
// handful the content and the code spell out. Making a Tag from a name takes a lock and a hash lookup;
// keep tags that code compares against as constants, made once.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace sky {

class Tag {
  public:
    /// "Untagged", what every object starts with.
    Tag();
    /// The tag of that name: equal to every other Tag made from the same name, in any engine. Thread-safe.
    explicit Tag(std::string_view name);

    const std::string& name() const { return *name_; }
    bool operator==(const Tag&) const = default;

  private:
    friend struct std::hash<Tag>;
    const std::string* name_;
};

}  // namespace sky

template <>
struct std::hash<sky::Tag> {
    std::size_t operator()(sky::Tag tag) const noexcept { return std::hash<const void*>{}(tag.name_); }
};
