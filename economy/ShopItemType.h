#pragma once
// The two kinds of shop item: cars and steering wheels, each kind in its own list of the shop.
#include <cstdint>

namespace Olvex {

enum class ShopItemType : int32_t {
    ShopItemType1 = 0,  // a car: its template becomes the player's car
    ShopItemType2 = 1,  // a steering wheel: its picture goes on the on-screen wheel
};

}  // namespace Olvex
