#include "platform/core/Coroutine.h"

#include "platform/core/CoroutineScheduler.h"
#include "platform/core/Engine.h"

namespace sky {

std::coroutine_handle<> Coroutine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    promise_type& p = h.promise();
    if (p.continuation) {
        if (p.entry) p.entry->current = p.continuation;
        return p.continuation;  // back into the sequence that awaited this one
    }
    if (p.entry) p.entry->done = true;
    return std::noop_coroutine();
}

Coroutine& Coroutine::operator=(Coroutine&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = std::exchange(o.handle_, {});
    }
    return *this;
}

Coroutine::~Coroutine() {
    if (handle_) handle_.destroy();
}

std::coroutine_handle<> Coroutine::await_suspend(std::coroutine_handle<promise_type> parent) noexcept {
    promise_type& child = handle_.promise();
    child.continuation = parent;
    child.entry = parent.promise().entry;
    if (child.entry) child.entry->current = handle_;
    return handle_;  // run the nested sequence now, inside the parent's schedule
}

void Coroutine::await_resume() {
    if (handle_ && handle_.promise().error) std::rethrow_exception(handle_.promise().error);
}

void Wait::await_suspend(std::coroutine_handle<Coroutine::promise_type> h) const {
    CoroutineEntry* e = h.promise().entry;
    if (!e) return;  // a sequence that was never started cannot wait; it just stays suspended
    e->current = h;
    Engine::Current().coroutines().Suspend(*e, kind, seconds);
}

}  // namespace sky
