/*
 * Finds the scene's ProfileManager on first use and caches it while the reference holds.
 */
#include "persistence/ProfileManager.h"

#include "platform/core/Engine.h"
#include "platform/core/Register.h"

SKY_REGISTER(ProfileManager) {}

ProfileManager* ProfileManager::Instance() {
    if (!_Instance) _Instance = sky::FindObjectOfType<ProfileManager>();
    return _Instance.get();
}
