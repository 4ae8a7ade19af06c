#pragma once
// A scene marker for the profile's owner; it holds nothing, the live profile is the game manager's.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneSingleton.h"

class ProfileManager : public sky::Component, public sky::SceneSingleton<ProfileManager> {
    SKY_TYPE(ProfileManager)
};
