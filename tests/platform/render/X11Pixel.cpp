#include "tests/platform/render/X11Pixel.h"

#include <SDL_syswm.h>
#include <X11/Xutil.h>

namespace sky::test {

uint32_t X11WindowPixel(SDL_Window* window, int x, int y) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return ~0u;
    XImage* image = XGetImage(info.info.x11.display, info.info.x11.window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return ~0u;
    const uint32_t pixel = uint32_t(XGetPixel(image, 0, 0)) & 0xffffffu;  // a 24-bit TrueColor visual
    XDestroyImage(image);
    return pixel;
}

}  // namespace sky::test
