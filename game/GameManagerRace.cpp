// The game manager as the race's host: what the race's components read of the game.
#include "game/GameManager.h"
#include "race/TurboGaugeTapper.h"
#include "ui/MenuManager.h"

namespace Olvex {

TurboGaugeTapper* GameManager::TurboGauge() { return turboTapper.get(); }

bool GameManager::IsShopOpen() const { return mm && mm->IsShopOpen(); }

}  // namespace Olvex
