#pragma once
// Base of everything a scene owns (objects, components). Each live Object holds a slot in a generational
// table, so references (Ref<T>) to an object that has been destroyed read as empty instead of dangling.
#include <cstdint>
#include <string>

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

    // The live object behind a handle, or null once it has been destroyed.
    static Object* Lookup(ObjectHandle h);

protected:
    friend class Engine;
    bool destroying_ = false;

private:
    ObjectHandle handle_;
};

}  // namespace sky
