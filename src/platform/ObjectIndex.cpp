/*
 * Keeps lists of pointers in which an entry stores its own position, so adding and removing need
 * no search. A slot of -1 means unlisted, which makes a repeated add or remove harmless. Expect
 * and Forget move only the count that sizes a list, while the Add and Remove methods change its
 * contents.
 */
#include "platform/ObjectIndex.h"

#include <algorithm>

#include "platform/Component.h"
#include "platform/GameObject.h"

namespace sky {
namespace {
// Returned by reference for a type or tag without an entry, so a const lookup adds nothing to the
// map.
const std::vector<Component*> kNoComponents;
const std::vector<GameObject*> kNoObjects;

// Appends `item`, remembering where it went.
template <class T>
void Insert(std::vector<T*>& list, T& item, int& slot) {
    slot = static_cast<int>(list.size());
    list.push_back(&item);
}

// Removes in constant time: the last entry takes the freed place and learns its new slot.
template <class T>
void Erase(std::vector<T*>& list, int& slot, int T::*slotOf) {
    const auto at = static_cast<std::size_t>(slot);
    list[at] = list.back();
    list[at]->*slotOf = slot;
    list.pop_back();
    // Must come last: `slot` is the removed item's own field, and when that item is the last
    // entry, the line above the pop has just rewritten it.
    slot = -1;
}
}  // namespace

template <class T>
void ObjectIndex::List<T>::Expect() {
    ++known;
    // At least doubles, so steady creation seldom reallocates: capacity 4 with `known` at 5
    // reserves 8.
    if (items.capacity() < known) items.reserve(std::max(known, 2 * items.capacity()));
}

void ObjectIndex::Expect(const Component& c) {
    if (c.typeKey_) live_[c.typeKey_].Expect();
}

void ObjectIndex::Forget(const Component& c) {
    if (c.typeKey_) --live_[c.typeKey_].known;
}

void ObjectIndex::Expect(const GameObject& o) {
    tagged_[o.tag()].Expect();
}

void ObjectIndex::Forget(const GameObject& o) {
    --tagged_[o.tag()].known;
}

void ObjectIndex::AddLive(Component& c) {
    if (c.typeKey_ && c.indexSlot_ < 0) Insert(live_[c.typeKey_].items, c, c.indexSlot_);
}

void ObjectIndex::RemoveLive(Component& c) {
    if (c.indexSlot_ >= 0) Erase(live_[c.typeKey_].items, c.indexSlot_, &Component::indexSlot_);
}

void ObjectIndex::AddTagged(GameObject& o) {
    if (o.tagSlot_ >= 0) return;
    Insert(tagged_[o.tag()].items, o, o.tagSlot_);
}

void ObjectIndex::RemoveTagged(GameObject& o) {
    // The list is found by the current tag, so the object must still carry the tag it was added
    // under.
    if (o.tagSlot_ >= 0) Erase(tagged_.find(o.tag())->second.items, o.tagSlot_, &GameObject::tagSlot_);
}

const std::vector<Component*>& ObjectIndex::Live(const std::type_info& type) const {
    // Keys compare by address, not by type name.
    auto it = live_.find(&type);
    return it == live_.end() ? kNoComponents : it->second.items;
}

const std::vector<GameObject*>& ObjectIndex::Tagged(Tag tag) const {
    auto it = tagged_.find(tag);
    return it == tagged_.end() ? kNoObjects : it->second.items;
}

}  // namespace sky
