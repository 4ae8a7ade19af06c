#include "economy/WinRewardView.h"

#include <string>

#include "economy/RewardManager.h"
#include "economy/ShopHost.h"
#include "economy/ShopManager.h"
#include "platform/core/DataError.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Register.h"
#include "platform/core/Scene.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Animator.h"
#include "platform/ui/RectTransform.h"
#include "services/ServicesManager.h"

SKY_REGISTER(WinRewardView) {
    t.Base<Olvex::RewardScreen>();
    t.Field("rewardImg", &WinRewardView::rewardImg);
    t.Field("rvButton", &WinRewardView::rvButton);
    t.Field("rvNoThanksButtn", &WinRewardView::rvNoThanksButtn);
    t.Field("fadeOut", &WinRewardView::fadeOut);
    t.Property("rewardShopItem", &WinRewardView::RewardRecord, &WinRewardView::SetRewardRecord);
    t.Field("Firework", &WinRewardView::Firework);
    t.Field("colorsFX", &WinRewardView::colorsFX);
    t.Field("parent", &WinRewardView::parent);
    t.Method("Init", &WinRewardView::Init);
    t.Method("ShowNoThanks", &WinRewardView::ShowNoThanks);
    t.Method("FallingConfettiFX", &WinRewardView::FallingConfettiFX);
    t.Method("CreateImage", &WinRewardView::CreateImageUnder);
    t.Method("RenderView", &WinRewardView::RenderView);
    t.Method("GetReward", &WinRewardView::GetReward);
    t.Method("GiveRewardOnComplete", &WinRewardView::GiveRewardOnComplete);
    t.Method("DeclineReward", &WinRewardView::DeclineReward);
}

void WinRewardView::Awake() { CheckData(); }

void WinRewardView::CheckData() const {
    const char* field = colorsFX.empty()                                         ? "colorsFX"
                        : !parent || !parent->GetComponent<sky::RectTransform>() ? "parent"
                                                                                 : nullptr;
    if (!field) return;
    const sky::Scene* scene = gameObject()->scene();
    throw sky::DataError(scene ? scene->path : "", gameObject()->Path(), field,
                         colorsFX.empty() ? "the confetti needs at least one colour"
                                          : "the confetti falls across a UI rectangle, and this has none");
}

void WinRewardView::Init() {
    RewardManager* rewards = RewardManager::Instance();
    rewardShopItem = rewards ? rewards->GetCurrentLevelReward() : nullptr;
    RenderView();
}

void WinRewardView::RenderView() {
    if (rvButton) {
        rvButton->RemoveAllListeners();
        rvButton->AddListener([this] { GetReward(); });
    }
    if (rvNoThanksButtn) {
        rvNoThanksButtn->RemoveAllListeners();
        rvNoThanksButtn->gameObject()->SetActive(false);
        rvNoThanksButtn->AddListener([this] { DeclineReward(); });
    }
    if (rewardImg && rewardShopItem) rewardImg->sprite = rewardShopItem->itemPic;
    gameObject()->SetActive(true);
    Invoke("ShowNoThanks", kNoThanksDelay);
}

void WinRewardView::ShowNoThanks() {
    if (!rewarded_ && rvNoThanksButtn) rvNoThanksButtn->gameObject()->SetActive(true);
}

// No video available: nothing changes, and the no-thanks button still comes.
void WinRewardView::GetReward() {
    if (rewarded_ || reloading_) return;
    if (ServicesManager* services = ServicesManager::Instance())
        services->ShowRewardedVideo([this] { GiveRewardOnComplete(); }, "CarUnlock");
}

// The unlock and the selection are saved before the reload starts.
void WinRewardView::GiveRewardOnComplete() {
    if (rewarded_ || reloading_ || !rewardShopItem) return;
    rewarded_ = true;
    if (rvNoThanksButtn) rvNoThanksButtn->gameObject()->SetActive(false);
    if (rvButton) rvButton->interactable = false;
    Olvex::ShopHost* host = Olvex::ShopHost::Current();
    auto* shop = sky::FindObjectOfType<Olvex::ShopManager>();
    if (host && shop) {
        shop->BuyItem(*rewardShopItem, true);
        host->Profile().activeShopItemType_1_Index = rewardShopItem->itemId;
        host->SaveProfile();
    }
    FallingConfettiFX(kConfetti);
    if (auto* animator = GetComponent<sky::Animator>()) animator->SetBool("Go", true);
    StartCoroutine(ReloadSceneDelayed());
}

void WinRewardView::DeclineReward() {
    if (rewarded_ || reloading_) return;
    StartCoroutine(ReloadSceneDelayedNoThanks());
}

sky::Coroutine WinRewardView::ReloadSceneDelayed() {
    reloading_ = true;
    co_await sky::WaitForSeconds(1.5f);
    if (fadeOut) fadeOut->SetActive(true);
    co_await sky::WaitForSeconds(0.5f);
    if (Olvex::ShopHost* host = Olvex::ShopHost::Current()) host->ReloadScene();
}

sky::Coroutine WinRewardView::ReloadSceneDelayedNoThanks() {
    reloading_ = true;
    if (fadeOut) fadeOut->SetActive(true);
    co_await sky::WaitForSeconds(0.5f);
    if (Olvex::ShopHost* host = Olvex::ShopHost::Current()) host->ReloadScene();
}

// Every piece's draws in this order: colour, turn, scale x, scale y, x, start delay's pair (d, s), end turn.
void WinRewardView::FallingConfettiFX(int32_t howManyParticles) {
    auto* area = parent ? parent->GetComponent<sky::RectTransform>() : nullptr;
    if (!area || colorsFX.empty()) return;
    const sky::UiRect r = area->rect();
    for (int32_t i = 0; i < howManyParticles; ++i) {
        sky::Image* piece = CreateImage(Firework, parent.get());
        piece->color = colorsFX[size_t(sky::Random::Range(0, int(colorsFX.size())))];
        sky::Transform* t = piece->transform();
        t->SetLocalEulerAngles({0, 0, float(sky::Random::Range(0, 360))});
        const float sx = sky::Random::Range(0.5f, 1.0f);
        const float sy = sky::Random::Range(0.3f, 1.0f);
        t->SetLocalScale({sx, sy, 0});
        const float x = sky::Random::Range(-r.width / 2, r.width / 2);
        t->SetLocalPosition({x, r.y + r.height + 20, 0});
        piece->gameObject()->SetActive(false);
        const float d = sky::Random::Range(0.8f, 1.6f);
        const float s = sky::Random::Range(0.0f, 3.0f);
        const float z2 = float(sky::Random::Range(0, 360));
        sky::GameObject* object = piece->gameObject();
        sky::Tweens::LocalRotate(*t, {0, 0, z2}, d).SetDelay(s).SetEase(sky::Ease::Linear).OnStart([object] {
            object->SetActive(true);
        });
        sky::Tweens::LocalMoveY(*t, r.y - 20, d).SetDelay(s).SetEase(sky::Ease::Linear).OnComplete([object] {
            sky::Engine::Current().Destroy(object);
        });
    }
}

sky::Image* WinRewardView::CreateImage(const std::shared_ptr<sky::Sprite>& sprite, sky::Transform* under) {
    sky::GameObject* object = sky::Engine::Current().CreateObject("Confetti", under);
    object->AddComponent<sky::RectTransform>();
    auto* image = object->AddComponent<sky::Image>();
    image->raycastTarget = false;
    image->sprite = sprite;
    image->SetNativeSize();
    object->transform()->SetLocalScale({1, 1, 1});
    return image;
}

sky::Ref<sky::Image> WinRewardView::CreateImageUnder(const std::shared_ptr<sky::Sprite>& sprite,
                                                     const sky::Ref<sky::Transform>& under) {
    return CreateImage(sprite, under.get());
}

std::shared_ptr<Olvex::ShopItem> WinRewardView::RewardRecord() const {
    return rewardShopItem ? std::make_shared<Olvex::ShopItem>(*rewardShopItem) : nullptr;
}

// The offer is an entry of the shop's car list (the reward unlocks that entry), found by the record's id.
void WinRewardView::SetRewardRecord(const std::shared_ptr<Olvex::ShopItem>& item) {
    auto* shop = sky::FindObjectOfType<Olvex::ShopManager>(true);
    if (!item || !shop) {
        rewardShopItem = nullptr;
        return;
    }
    if (item->itemId < 0 || size_t(item->itemId) >= shop->shopItems_1.size()) {
        sky::Log::Info("WinRewardView: the shop has no car " + std::to_string(item->itemId) + " to offer");
        return;
    }
    rewardShopItem = &shop->shopItems_1[size_t(item->itemId)];
}
