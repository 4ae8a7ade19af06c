#include "race/RaceHost.h"

#include "platform/core/Register.h"
#include "platform/core/SceneSingleton.h"

SKY_REGISTER(RaceHost) {}

RaceHost* RaceHost::Current() { return sky::SceneSingleton<RaceHost>::Instance(); }
