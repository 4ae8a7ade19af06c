#include "platform/core/Object.h"

#include <vector>

namespace sky {
namespace {

// The generational slot table behind every handle. Slot 0 stays empty so a zero handle is never live.
struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
};

struct SlotTable {
    std::vector<Slot> slots{Slot{}};
    std::vector<uint32_t> free;
};

SlotTable& Table() {
    static SlotTable table;
    return table;
}

}  // namespace

Object::Object() {
    SlotTable& t = Table();
    uint32_t slot;
    if (!t.free.empty()) {
        slot = t.free.back();
        t.free.pop_back();
    } else {
        slot = uint32_t(t.slots.size());
        t.slots.push_back({});
    }
    t.slots[slot].object = this;
    handle_ = {slot, t.slots[slot].generation};
}

Object::~Object() {
    SlotTable& t = Table();
    Slot& s = t.slots[handle_.slot];
    s.object = nullptr;
    ++s.generation;  // every outstanding handle to this slot now reads as empty
    t.free.push_back(handle_.slot);
}

Object* Object::Lookup(ObjectHandle h) {
    const SlotTable& t = Table();
    if (h.slot == 0 || h.slot >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[h.slot];
    return s.generation == h.generation ? s.object : nullptr;
}

}  // namespace sky
