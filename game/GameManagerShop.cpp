// The game manager as the shop's host: the shop and the reward screen reach the menus' views and labels
// through it, so economy/ stays below the menus' changing operations and below game/.
#include "game/GameManager.h"
#include "platform/core/GameObject.h"
#include "ui/MenuManager.h"

namespace Olvex {

void GameManager::ShowView(sky::GameObject* view) {
    if (mm) mm->EnableView(view);
}

sky::GameObject* GameManager::MainView() const { return mm ? mm->mainView.get() : nullptr; }

void GameManager::SetShopView(sky::GameObject* view) {
    if (mm) mm->shopView = view;
}

void GameManager::RefreshCoinLabel() {
    if (mm) mm->UpdateInGameGemsLabel();
}

void GameManager::RefreshMainMenuLabels() {
    if (mm) mm->UpdateMainMenuLabels();
}

}  // namespace Olvex
