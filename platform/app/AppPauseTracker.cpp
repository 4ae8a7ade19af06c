#include "platform/app/AppPauseTracker.h"

#include "platform/core/Engine.h"

namespace sky {

void AppPauseTracker::FocusChanged(bool focused) {
    focused_ = focused;
    Tell();
}

void AppPauseTracker::MinimisedChanged(bool minimised) {
    minimised_ = minimised;
    Tell();
}

void AppPauseTracker::BackgroundChanged(bool background) {
    background_ = background;
    Tell();
}

// The engine passes on changes only, so a focus lost while minimised is one pause.
void AppPauseTracker::Tell() { engine_.SetApplicationPaused(paused()); }

}  // namespace sky
