#pragma once
// A car's size class; the chase camera's field of view and height follow it, and an AI car is only swapped for
// one of its own class.
#include <cstdint>

enum class CarType : int32_t {
    small = 0,
    medium = 1,
    large = 2,
};
