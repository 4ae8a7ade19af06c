#include "platform/core/CoroutineScheduler.h"

#include <algorithm>
#include <exception>

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace sky {
namespace {
constexpr double kTimeTolerance = 1e-7;  // seconds; absorbs the drift of summed frame times
}  // namespace

CoroutineScheduler::~CoroutineScheduler() { Clear(); }

CoroutineId CoroutineScheduler::Start(Component* owner, Coroutine c) {
    if (!c.Valid()) return {};
    auto entry = std::make_unique<CoroutineEntry>();
    // The entry lives on the heap, so this reference and the promise's pointer stay valid when
    // entries_ grows.
    CoroutineEntry& e = *entry;
    e.id = nextId_++;
    e.owner = owner;
    e.ownerRaw = owner;
    auto handle = c.Release();
    handle.promise().entry = &e;
    e.root = handle;
    e.current = handle;
    entries_.push_back(std::move(entry));
    // Copied now, because the sweep below frees the entry if the sequence finishes without
    // waiting.
    const CoroutineId id{e.id};
    ++depth_;
    Resume(e);  // runs at once up to its first wait
    --depth_;
    if (depth_ == 0 && needsSweep_) Sweep();
    return id;
}

void CoroutineScheduler::Resume(CoroutineEntry& e) {
    const WaitKind was = e.wait;
    if (was == WaitKind::Seconds || was == WaitKind::RealSeconds) {
        e.lastDue = e.due;
        e.lastClock = was;
    } else {
        e.lastClock = WaitKind::None;
    }
    e.wait = WaitKind::None;
    e.resuming = true;
    e.current.resume();
    e.resuming = false;
    auto root = std::coroutine_handle<Coroutine::promise_type>::from_address(e.root.address());
    if (root.done()) e.done = true;
    if (auto err = root.promise().error) {
        e.done = true;
        root.promise().error = nullptr;
        try {
            std::rethrow_exception(err);
        } catch (const std::exception& ex) {
            Log::Error(std::string("timed sequence failed: ") + ex.what());
        } catch (...) { Log::Error("timed sequence failed"); }
    }
    if (e.done) needsSweep_ = true;
}

void CoroutineScheduler::Suspend(CoroutineEntry& e, WaitKind kind, double seconds) {
    e.wait = kind;
    e.fromFrame = time_.frameCount;
    if (kind == WaitKind::Seconds || kind == WaitKind::RealSeconds) {
        const double now = kind == WaitKind::Seconds ? time_.time : time_.unscaledTime;
        // Back-to-back waits chain from the exact moment the previous one ended, not from the frame that
        // noticed it, so a run of waits adds up to its written length instead of gaining a frame each time.
        const double base = (e.resuming && e.lastClock == kind) ? e.lastDue : now;
        // With 0.5 s waits from time 0, a resume at 0.51 sets the next due time to 1.0, not 1.01.
        // A zero or negative length is due at once, yet Ready still holds it until a later frame.
        e.due = base + (seconds > 0 ? seconds : 0);
    }
}

bool CoroutineScheduler::Ready(const CoroutineEntry& e, WaitKind phase) const {
    if (e.done || e.wait != phase) return false;
    switch (phase) {
    case WaitKind::NextFrame: return time_.frameCount > e.fromFrame;
    case WaitKind::Seconds: return time_.frameCount > e.fromFrame && time_.time + kTimeTolerance >= e.due;
    case WaitKind::RealSeconds: return time_.frameCount > e.fromFrame && time_.unscaledTime + kTimeTolerance >= e.due;
    case WaitKind::EndOfFrame:
    case WaitKind::FixedStep: return true;
    case WaitKind::None: return false;
    }
    return false;
}

void CoroutineScheduler::ResumeWhere(WaitKind a, WaitKind b, WaitKind c) {
    ++depth_;
    // Indexing and rereading the size allow for sequences started during the pass. Each entry is
    // visited once, so a loop of end-of-frame waits advances one turn per pass.
    for (size_t i = 0; i < entries_.size(); ++i) {
        CoroutineEntry& e = *entries_[i];
        if (e.done) continue;
        const WaitKind w = e.wait;
        if (w != a && w != b && w != c) continue;
        if (!Ready(e, w)) continue;
        if (!e.owner) {  // its component was destroyed
            e.done = true;
            needsSweep_ = true;
            continue;
        }
        Resume(e);
    }
    --depth_;
    if (depth_ == 0 && needsSweep_) Sweep();
}

void CoroutineScheduler::ResumeFrame() { ResumeWhere(WaitKind::NextFrame, WaitKind::Seconds, WaitKind::RealSeconds); }
void CoroutineScheduler::ResumeFixedStep() {
    ResumeWhere(WaitKind::FixedStep, WaitKind::FixedStep, WaitKind::FixedStep);
}
void CoroutineScheduler::ResumeEndOfFrame() {
    ResumeWhere(WaitKind::EndOfFrame, WaitKind::EndOfFrame, WaitKind::EndOfFrame);
}

void CoroutineScheduler::Stop(CoroutineId id) {
    for (auto& e : entries_)
        if (e->id == id.value && !e->done) {
            e->done = true;  // a sequence stopping itself ends at its next wait
            needsSweep_ = true;
        }
    if (depth_ == 0 && needsSweep_) Sweep();
}

void CoroutineScheduler::StopAll(const Component* owner) {
    for (auto& e : entries_)
        if (e->ownerRaw == owner && !e->done) {
            e->done = true;
            needsSweep_ = true;
        }
    if (depth_ == 0 && needsSweep_) Sweep();
}

void CoroutineScheduler::Sweep() {
    needsSweep_ = false;
    std::vector<std::unique_ptr<CoroutineEntry>> dead;
    auto it = std::stable_partition(entries_.begin(), entries_.end(), [](auto& e) { return !e->done; });
    for (auto d = it; d != entries_.end(); ++d)
        dead.push_back(std::move(*d));
    entries_.erase(it, entries_.end());
    // Destroying a frame runs destructors that may stop other sequences; the list is already consistent.
    for (auto& e : dead)
        if (e->root) e->root.destroy();
}

void CoroutineScheduler::Clear() {
    for (auto& e : entries_)
        e->done = true;
    if (depth_ == 0) Sweep();
}

size_t CoroutineScheduler::pending() const {
    return size_t(std::count_if(entries_.begin(), entries_.end(), [](auto& e) { return !e->done; }));
}

}  // namespace sky
