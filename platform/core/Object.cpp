#include "platform/core/Object.h"

namespace sky {

Object::Object() {
    if (slots_.empty()) slots_.emplace_back();  // slot 0, never handed out
    uint32_t slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = uint32_t(slots_.size());
        slots_.emplace_back();
    }
    slots_[slot].object = this;
    handle_ = {slot, slots_[slot].generation};
}

Object::~Object() {
    Slot& s = slots_[handle_.slot];
    s.object = nullptr;
    ++s.generation;  // every outstanding handle to this slot now reads as empty
    freeSlots_.push_back(handle_.slot);
}

}  // namespace sky
