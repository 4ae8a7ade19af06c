#pragma once
// A scene marker for the profile's owner; it holds nothing, the live profile is the game manager's.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class ProfileManager : public sky::Component {
    SKY_TYPE(ProfileManager)
public:
    // The scene's ProfileManager, searched again once the cached one is gone (a scene reload).
    static ProfileManager* Instance();

private:
    static inline sky::Ref<ProfileManager> _Instance;
};
