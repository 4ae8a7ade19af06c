#pragma once
// Base of everything a scene owns (objects, components). Each live Object holds a slot in a generational
// table, so references (Ref<T>) to an object that has been destroyed read as empty instead of dangling.
#include <cstdint>
#include <string>
#include <vector>

namespace sky {

struct ObjectHandle {
    uint32_t slot = 0;  // 0 is never a live slot
    uint32_t generation = 0;
    bool operator==(const ObjectHandle&) const = default;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectHandle Handle() const { return handle_; }
    // True once Destroy() has been asked for; the object itself goes at the end of the frame.
    bool IsDestroying() const { return destroying_; }

    // The live object behind a handle, or null once it has been destroyed. Inline: every Ref read goes
    // through it, over a million times in a race.
    static Object* Lookup(ObjectHandle h) {
        if (h.slot == 0 || h.slot >= slots_.size()) return nullptr;
        const Slot& s = slots_[h.slot];
        return s.generation == h.generation ? s.object : nullptr;
    }

protected:
    friend class Engine;
    bool destroying_ = false;

private:
    // The generational slot table behind every handle. Slot 0 stays empty so a zero handle is never live.
    // Constant-initialised (empty vectors), so it exists before any object is made and outlives them all.
    struct Slot {
        Object* object = nullptr;
        uint32_t generation = 1;
    };
    static inline std::vector<Slot> slots_;
    static inline std::vector<uint32_t> freeSlots_;

    ObjectHandle handle_;
};

}  // namespace sky
