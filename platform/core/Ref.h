/*
 * Stores an object's handle instead of its address and looks the object up again at each use, so a
 * Ref neither owns its target nor keeps it alive.
 */
#pragma once
// A weak reference to an Object: reads as null once the object has been destroyed.
#include <cstddef>
#include <type_traits>

#include "platform/core/Object.h"

namespace sky {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) {
        if (p) handle_ = static_cast<const Object*>(p)->Handle();
    }
    // Allows derived to base only. A source whose object is gone converts to an empty reference.
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const { return handle_.slot ? static_cast<T*>(Object::Lookup(handle_)) : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    operator T*() const { return get(); }

    // Compares live targets, not handles: two references to different destroyed objects are equal,
    // both being null.
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator==(const T* p) const { return get() == p; }

    ObjectHandle Handle() const { return handle_; }

private:
    ObjectHandle handle_;
};

}  // namespace sky
