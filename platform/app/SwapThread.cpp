#include "platform/app/SwapThread.h"

#include <cstdint>

namespace sky {

namespace {

constexpr GLuint64 kWaitStepNs = 100'000'000;  // a fence wait is retried in steps: GL has no endless timeout

}  // namespace

std::unique_ptr<SwapThread> SwapThread::Start(SDL_Window* window, SDL_GLContext gameContext, bool& vsync,
                                              std::string& error) {
    // The new context shares the game's objects: the fences the game thread hands over are among them.
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 1);
    SDL_GLContext context = SDL_GL_CreateContext(window);  // current on this thread until given back below
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
    if (!context) {
        error = std::string("no second GL context: ") + SDL_GetError();
        SDL_GL_MakeCurrent(window, gameContext);
        return nullptr;
    }
    // The swap interval belongs to the context that swaps.
    vsync = SDL_GL_SetSwapInterval(1) == 0 && SDL_GL_GetSwapInterval() == 1;
    SDL_GL_MakeCurrent(window, gameContext);

    std::unique_ptr<SwapThread> swapper(new SwapThread(window, context));
    swapper->thread_ = std::thread(&SwapThread::Run, swapper.get());
    std::unique_lock lock(swapper->mutex_);
    swapper->idle_.wait(lock, [&] { return swapper->started_; });
    if (swapper->bound_) return swapper;
    error = "the window takes one GL context at a time";
    lock.unlock();
    return nullptr;  // the thread has ended; the destructor deletes its context
}

SwapThread::~SwapThread() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
    SDL_GL_DeleteContext(context_);
}

void SwapThread::WaitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [&] { return pending_ == nullptr; });
}

void SwapThread::Swap(GLsync drawn) {
    {
        std::lock_guard lock(mutex_);
        pending_ = drawn;
    }
    wake_.notify_all();
}

void SwapThread::Run() {
    const bool bound = SDL_GL_MakeCurrent(window_, context_) == 0;
    {
        std::lock_guard lock(mutex_);
        started_ = true;
        bound_ = bound;
    }
    idle_.notify_all();
    if (!bound) return;
    for (;;) {
        GLsync drawn = nullptr;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return pending_ != nullptr || stop_; });
            if (!pending_) break;  // a frame handed over before the stop is still shown
            drawn = pending_;
        }
        // The game context flushed the frame before handing it over: nothing of this context to flush.
        while (glClientWaitSync(drawn, 0, kWaitStepNs) == GL_TIMEOUT_EXPIRED) {}
        glDeleteSync(drawn);
        SDL_GL_SwapWindow(window_);
        {
            std::lock_guard lock(mutex_);
            pending_ = nullptr;
        }
        idle_.notify_all();
    }
    SDL_GL_MakeCurrent(window_, nullptr);
}

}  // namespace sky
