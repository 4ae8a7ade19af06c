#include "ui/SoundBank.h"

#include "platform/core/Engine.h"
#include "platform/core/Register.h"

SKY_REGISTER(SoundBank) {
    t.Field("winLevelSound", &SoundBank::winLevelSound);
    t.Field("loseLevelSound", &SoundBank::loseLevelSound);
    t.Field("semaphore", &SoundBank::semaphore);
}
