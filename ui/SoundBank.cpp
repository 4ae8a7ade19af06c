/*
 * Registers the clip fields by name and looks up the scene's bank on demand.
 */
#include "ui/SoundBank.h"

#include "platform/core/Engine.h"
#include "platform/core/Register.h"

SKY_REGISTER(SoundBank) {
    t.Field("winLevelSound", &SoundBank::winLevelSound);
    t.Field("loseLevelSound", &SoundBank::loseLevelSound);
    t.Field("semaphore", &SoundBank::semaphore);
}

SoundBank* SoundBank::Instance() {
    // Without a running engine no search is made, and the result is null.
    if (!_instance && sky::Engine::CurrentOrNull()) _instance = sky::FindObjectOfType<SoundBank>();
    return _instance.get();
}
