#pragma once
// What the shop and the reward screen ask of the game that runs them: the live profile and its save, the coin
// check, the player's car and wheel respawn, the scene reload, the forced win, and the menus' views and
// labels. The game manager is the host; this interface keeps economy/ below game/ (the shop never includes
// the game manager, it finds its host as the scene's race host).
#include <cstdint>

#include "persistence/PlayerGameProfile.h"

namespace sky {
class GameObject;
}  // namespace sky

namespace Olvex {

class ShopHost {
public:
    // The scene's host, searched again once a scene reload destroyed it; null without one.
    static ShopHost* Current();

    virtual PlayerGameProfile& Profile() = 0;             // the one live profile
    virtual void SaveProfile() = 0;                       // writes the whole profile to its file
    virtual bool CanBuy(int32_t amount) const = 0;        // the balance is strictly greater than `amount`
    virtual void SpawnNewCarForPlayer() = 0;              // the selected car replaces the player's car
    virtual void ChangeSteeringWheel() = 0;               // the selected wheel's picture on the on-screen wheel
    virtual void ReloadScene() = 0;                       // the loading screen, then the game scene again
    virtual void WinGameAtCurrentLevel() = 0;             // the level's win
    virtual void ShowView(sky::GameObject* view) = 0;     // hides every menu view, then shows `view`
    virtual sky::GameObject* MainView() const = 0;        // the main menu view
    virtual void SetShopView(sky::GameObject* view) = 0;  // the menus' shop view
    virtual void RefreshCoinLabel() = 0;                  // the menus' coin counter, with its blink
    virtual void RefreshMainMenuLabels() = 0;             // the main menu's labels

protected:
    ShopHost() = default;
    ~ShopHost() = default;
};

}  // namespace Olvex
