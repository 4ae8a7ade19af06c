// The win panel: the rewarded-video coin bonus and the hand-over to the reward screen.
#include "persistence/SaturatingInt.h"
#include "platform/core/Log.h"
#include "services/ServicesManager.h"
#include "ui/MenuHost.h"
#include "ui/MenuManager.h"

namespace Olvex {

void MenuManager::OnWinRvTap() {
    ServicesManager* services = ServicesManager::Instance();
    if (!services) return;
    // The reward may come after a scene reload destroyed this menu: the reference then reads empty.
    sky::Ref<MenuManager> self(this);
    services->ShowRewardedVideo(
        [self] {
            if (self) self->GiveRewardOnComplete();
        },
        "Default");
}

// Two taps in one frame start two videos whose rewards both arrive at the end of that frame, before the
// button could be disabled: the panel pays the first only.
void MenuManager::GiveRewardOnComplete() {
    MenuHost* gm = MenuHost::Current();
    if (bonusPaid_ || !gm) return;
    bonusPaid_ = true;
    const int32_t score = gm->RaceLevelScore();
    winGemsAmount->text = "+" + std::to_string(int64_t(score) * 3);  // the win's own S plus the bonus 2 S
    Blink(winGemsAmount.get());
    winRv->interactable = false;
    PlayerGameProfile& profile = gm->Profile();
    profile.coins = SaturatingInt::Add(SaturatingInt::Add(profile.coins, score), score);
    gm->SaveProfile();  // before the wait: quitting during it keeps the coins
    UpdateInGameGemsLabel();
    gm->UpdateShopCoinsLabel();
    gemAnim->Play();
    Invoke("DoDelayed", kRewardDelay);
}

void MenuManager::JustAnim(const sky::Ref<sky::GameObject>& g) {
    toClose = g;
    gemAnim->Play();
    Invoke("DoDelayedJustAnim", kJustAnimDelay);
}

void MenuManager::DoDelayed() { OpenRewardScreen(); }

void MenuManager::DoDelayedJustAnim() { OpenRewardScreen(); }

// Both ways off the win panel may be taken (the bonus, then the other button before its wait ends): the
// reward screen opens for the first and the later hand-overs do nothing. Without a reward screen in the scene
// the game goes on to the next level (the win has advanced and saved it).
void MenuManager::OpenRewardScreen() {
    if (rewardOpened_) return;
    rewardOpened_ = true;
    EnableView(nullptr);
    if (afterWinView) {
        afterWinView->Init();
        return;
    }
    if (MenuHost* gm = MenuHost::Current()) gm->ReloadScene();
}

}  // namespace Olvex
