#pragma once
// The reward screen after a win: one car offered for a rewarded video. Taking it unlocks and selects the car,
// confetti falls, the screen plays its "Go" celebration and the scene reloads into the next level in that car;
// after 2 s a no-thanks button appears that reloads without it. The screen rewards at most once.
#include <cstdint>
#include <memory>
#include <vector>

#include "economy/ShopItem.h"
#include "platform/core/Component.h"
#include "platform/core/Coroutine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"
#include "ui/RewardScreen.h"

class WinRewardView : public Olvex::RewardScreen {
    SKY_TYPE(WinRewardView)
public:
    // Refuses a screen without confetti colours or whose confetti parent has no rectangle.
    void Awake() override;
    // The same check, for the reward manager at the scene's load: the screen is inactive until a win, and its
    // own Awake would only run then.
    void CheckData() const;
    // Chooses the car on offer and shows the screen. Called by the menus after the win view.
    void Init() override;
    // `howManyParticles` pieces of confetti falling across `parent` within the next 3 s or so.
    void FallingConfettiFX(int32_t howManyParticles);
    // A new image of `sprite` at its native size under `parent`, at local scale 1.
    sky::Image* CreateImage(const std::shared_ptr<sky::Sprite>& sprite, sky::Transform* parent);
    // Shows the no-thanks button, unless the reward has been given.
    void ShowNoThanks();
    bool rewarded() const { return rewarded_; }

    // The screen's steps, wired to its buttons (and reachable by name).
    void RenderView();            // wires the buttons, shows the car and the screen, no-thanks after 2 s
    void GetReward();             // asks for the car's video
    void GiveRewardOnComplete();  // the video's reward: unlock, select, save, confetti, "Go", reload
    void DeclineReward();         // no thanks: reload without the car

    // CreateImage for the automation driver.
    sky::Ref<sky::Image> CreateImageUnder(const std::shared_ptr<sky::Sprite>& sprite,
                                          const sky::Ref<sky::Transform>& under);
    // rewardShopItem as a record (null when nothing is offered); setting it offers the shop's car of that id.
    std::shared_ptr<Olvex::ShopItem> RewardRecord() const;
    void SetRewardRecord(const std::shared_ptr<Olvex::ShopItem>& item);

    static constexpr float kNoThanksDelay = 2;  // seconds of game time before no-thanks shows
    static constexpr int32_t kConfetti = 70;    // pieces of confetti for a taken reward

    sky::Ref<sky::Image> rewardImg;             // the offered car's picture
    sky::Ref<sky::Button> rvButton;             // plays a rewarded video for the car
    sky::Ref<sky::Button> rvNoThanksButtn;      // skips the offer
    sky::Ref<sky::GameObject> fadeOut;          // full-screen fade, shown just before the reload
    Olvex::ShopItem* rewardShopItem = nullptr;  // the car on offer, an entry of the shop's car list
    std::shared_ptr<sky::Sprite> Firework;      // the confetti piece
    std::vector<sky::Color> colorsFX;           // confetti colours
    sky::Ref<sky::Transform> parent;            // the rectangle the confetti falls across

private:
    sky::Coroutine ReloadSceneDelayed();
    sky::Coroutine ReloadSceneDelayedNoThanks();

    bool rewarded_ = false;   // the car has been given: no second reward, no no-thanks
    bool reloading_ = false;  // a reload is on its way
};
