#include "platform/ObjectIndex.h"

#include "platform/Component.h"
#include "platform/GameObject.h"

namespace sky {
namespace {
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
    slot = -1;
}
}  // namespace

void ObjectIndex::AddLive(Component& c) {
    if (c.typeKey_ && c.indexSlot_ < 0) Insert(live_[c.typeKey_], c, c.indexSlot_);
}

void ObjectIndex::RemoveLive(Component& c) {
    if (c.indexSlot_ >= 0) Erase(live_[c.typeKey_], c.indexSlot_, &Component::indexSlot_);
}

void ObjectIndex::AddTagged(GameObject& o) {
    if (o.tagSlot_ >= 0) return;
    Insert(tagged_[o.tag()], o, o.tagSlot_);
}

void ObjectIndex::RemoveTagged(GameObject& o) {
    if (o.tagSlot_ >= 0) Erase(tagged_.find(o.tag())->second, o.tagSlot_, &GameObject::tagSlot_);
}

const std::vector<Component*>& ObjectIndex::Live(const std::type_info& type) const {
    auto it = live_.find(&type);
    return it == live_.end() ? kNoComponents : it->second;
}

const std::vector<GameObject*>& ObjectIndex::Tagged(Tag tag) const {
    auto it = tagged_.find(tag);
    return it == tagged_.end() ? kNoObjects : it->second;
}

}  // namespace sky
