#include "persistence/ProfileManager.h"

#include "platform/core/Engine.h"
#include "platform/core/Register.h"

SKY_REGISTER(ProfileManager) {}
