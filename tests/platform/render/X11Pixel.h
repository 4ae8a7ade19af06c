#pragma once
// Reads what an X11 window shows, for the window's tests (Xlib's names clash with the engine's, so it stays
// in a file of its own).
#include <SDL.h>

#include <cstdint>

namespace sky::test {

// The window's pixel at (x, y) from its top-left as 0xRRGGBB, or ~0 when it cannot be read.
uint32_t X11WindowPixel(SDL_Window* window, int x, int y);

}  // namespace sky::test
