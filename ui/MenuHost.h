#pragma once
// What the menus and the sound ask of the game that runs them: the scores they show, the live profile the
// win panel's bonus pays into, the settings-key prefix and the scene reload. The game manager is the host;
// this base keeps ui/ below game/ (the menus never include the game manager, they find their host by this
// type). It is the race's host as well.
#include <cstdint>
#include <string>

#include "persistence/PlayerGameProfile.h"
#include "race/RaceHost.h"

namespace Olvex {

class LevelManager;

class MenuHost : public RaceHost {
    SKY_TYPE(MenuHost)
public:
    // The scene's host, searched again once a scene reload destroyed it; null without one.
    static MenuHost* Current();

    virtual int32_t LevelScore() const = 0;          // the run score: earlier won levels and this one's
    virtual int32_t BestScore() const = 0;           // the best run score, as of the last fail
    virtual PlayerGameProfile& Profile() = 0;        // the one live profile
    virtual void SaveProfile() = 0;                  // writes the whole profile to its file
    virtual const std::string& SaveKey() const = 0;  // prefix of the settings keys of other components
    virtual const LevelManager* Levels() const = 0;  // the level order; null before it is found
    virtual void ReloadScene() = 0;                  // the loading screen, then the game scene again
    virtual void UpdateShopCoinsLabel() = 0;         // the shop's own coin counter, after a coin change
};

}  // namespace Olvex
