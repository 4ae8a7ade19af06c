// Every test binary runs without a display or sound card unless the caller asks otherwise: the real window
// and GL code run on SDL's offscreen driver, and OpenAL opens its silent device.
#include <cstdlib>

namespace {
[[maybe_unused]] const bool headlessDefaults = [] {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ::setenv("ALSOFT_DRIVERS", "null", 0);
    return true;
}();
}  // namespace
