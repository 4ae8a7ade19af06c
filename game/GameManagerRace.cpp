// The game manager as the race's and the menus' host: what their components read of the game.
#include "economy/ShopManager.h"
#include "game/GameManager.h"
#include "levels/LevelManager.h"
#include "race/TurboGaugeTapper.h"
#include "ui/MenuManager.h"

namespace Olvex {

TurboGaugeTapper* GameManager::TurboGauge() { return turboTapper.get(); }

bool GameManager::IsShopOpen() const { return mm && mm->IsShopOpen(); }

const LevelManager* GameManager::Levels() const { return lm.get(); }

void GameManager::UpdateShopCoinsLabel() {
    if (sm) sm->UpdateInGameGemsLabel();
}

}  // namespace Olvex
