#pragma once
// Timed sequences as C++20 coroutines. A component method returning Coroutine may co_await the waits below
// or another Coroutine (which then runs to its end first); Component::StartCoroutine runs it at once up to
// its first wait, and the engine resumes it at the frame step that the wait names (docs/frame-order.md).
#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace sky {

struct CoroutineEntry;

enum class WaitKind : int32_t {
    None,         // running or about to run
    NextFrame,    // the next frame's coroutine step
    Seconds,      // scaled game time; stands still while the time scale is 0
    RealSeconds,  // unscaled time
    EndOfFrame,   // after rendering, in this frame
    FixedStep,    // after the next physics step
};

class Coroutine {
public:
    struct promise_type {
        CoroutineEntry* entry = nullptr;       // the scheduler's record of the outermost sequence
        std::coroutine_handle<> continuation;  // who awaits this one when it is nested
        std::exception_ptr error;

        Coroutine get_return_object() { return Coroutine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Coroutine() = default;
    explicit Coroutine(Handle h) : handle_(h) {}
    Coroutine(Coroutine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Coroutine& operator=(Coroutine&& o) noexcept;
    Coroutine(const Coroutine&) = delete;
    Coroutine& operator=(const Coroutine&) = delete;
    ~Coroutine();

    // Hands the frame over (to the scheduler).
    Handle Release() { return std::exchange(handle_, {}); }
    bool Valid() const { return bool(handle_); }

    // co_await of a nested sequence: it runs inside the awaiting one's schedule.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> parent) noexcept;
    void await_resume();

private:
    Handle handle_;
};

// A wait: suspends the sequence and records in its scheduler entry when it resumes.
struct Wait {
    WaitKind kind = WaitKind::None;
    double seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Coroutine::promise_type> h) const;
    void await_resume() const noexcept {}
};

inline Wait WaitForSeconds(float s) { return {WaitKind::Seconds, s}; }
inline Wait WaitForSecondsRealtime(float s) { return {WaitKind::RealSeconds, s}; }
inline Wait WaitForEndOfFrame() { return {WaitKind::EndOfFrame}; }
inline Wait WaitForFixedUpdate() { return {WaitKind::FixedStep}; }
inline Wait NextFrame() { return {WaitKind::NextFrame}; }

// Identifies a started sequence, for StopCoroutine.
struct CoroutineId {
    uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const CoroutineId&) const = default;
};

}  // namespace sky
