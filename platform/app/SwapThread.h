#pragma once
// Shows the window's frames from a thread of its own, so that the game thread can build the next frame while
// the last one is still being drawn. On a software rasterizer the game thread sets up and bins every triangle
// while the rasterizer's threads fill the pixels of the frames it has handed over; the buffer swap waits
// until the whole frame is drawn. Swapping on the game thread would make the two take turns; here the game
// thread hands each frame over with the fence after its last command, and this thread waits for the fence
// and swaps, with a second GL context (sharing the game's objects, so that it can wait for their fences)
// current on the same window. That context draws nothing: the game's context draws the window's back buffer
// itself, after WaitIdle. At most one frame is in flight.
#include <SDL.h>
#include <epoxy/gl.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace sky {

class SwapThread {
public:
    // Starts the thread with a context of its own on `window`, created sharing with `gameContext` (which must
    // be current on this thread; it is current again on return). Null with the reason in `error` where the
    // platform lets only one context at a time be current on a window (EGL's rule): the window then swaps
    // on the game thread. `vsync` tells whether the swaps wait for the display.
    static std::unique_ptr<SwapThread> Start(SDL_Window* window, SDL_GLContext gameContext, bool& vsync,
                                             std::string& error);
    ~SwapThread();  // shows the frame in flight, then stops the thread and deletes its context
    SwapThread(const SwapThread&) = delete;
    SwapThread& operator=(const SwapThread&) = delete;

    // Waits until the frame handed over last has been shown: the back buffer may then be drawn again.
    void WaitIdle();
    // Hands over the frame that `drawn` (a flushed fence of the game's context) closes; returns at once. The
    // thread deletes the fence.
    void Swap(GLsync drawn);

private:
    SwapThread(SDL_Window* window, SDL_GLContext context) : window_(window), context_(context) {}
    void Run();

    SDL_Window* window_;
    SDL_GLContext context_;  // the swapping context, current on the thread from its start to its end
    std::mutex mutex_;
    std::condition_variable wake_;  // a frame was handed over, or the thread is to stop
    std::condition_variable idle_;  // a swap is done, or the thread has started
    GLsync pending_ = nullptr;      // the frame handed over and not yet shown
    bool started_ = false;          // the thread has tried to make its context current
    bool bound_ = false;            // and succeeded
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace sky
