#pragma once
// Keeps every started timed sequence and resumes each at the frame step its wait names.
#include <coroutine>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Coroutine.h"
#include "platform/core/Ref.h"

namespace sky {

class Component;
struct TimeState;

struct CoroutineEntry {
    uint64_t id = 0;
    Ref<Component> owner;
    Component* ownerRaw = nullptr;  // identity only, for stopping by owner; never dereferenced
    std::coroutine_handle<> root;
    std::coroutine_handle<> current;  // the innermost nested sequence, which a resume continues
    WaitKind wait = WaitKind::None;
    double due = 0;         // clock value at which a timed wait is over
    int64_t fromFrame = 0;  // frame the wait began in; a wait never ends in that same frame
    bool resuming = false;  // a timed wait made while resuming chains from the previous due time
    double lastDue = 0;
    WaitKind lastClock = WaitKind::None;
    bool done = false;
};

class CoroutineScheduler {
public:
    explicit CoroutineScheduler(const TimeState& time) : time_(time) {}
    ~CoroutineScheduler();

    CoroutineId Start(Component* owner, Coroutine c);
    void Stop(CoroutineId id);
    void StopAll(const Component* owner);
    void Clear();

    // Resumes the sequences whose waits of these kinds are over, in the order they were started.
    void ResumeFrame();  // next-frame, scaled and real waits
    void ResumeFixedStep();
    void ResumeEndOfFrame();

    size_t pending() const;
    // Called by Wait::await_suspend.
    void Suspend(CoroutineEntry& e, WaitKind kind, double seconds);

private:
    void Resume(CoroutineEntry& e);
    bool Ready(const CoroutineEntry& e, WaitKind phase) const;
    void Sweep();
    void ResumeWhere(WaitKind a, WaitKind b, WaitKind c);

    const TimeState& time_;
    std::vector<std::unique_ptr<CoroutineEntry>> entries_;
    uint64_t nextId_ = 1;
    int depth_ = 0;  // nesting of resume passes; entries are only erased at depth 0
    bool needsSweep_ = false;
};

}  // namespace sky
