#pragma once
// The game scene's central component. At creation it finds the other managers and loads the player profile
// (or creates and saves a first one); once every object exists it prepares the current level and leaves the
// cars frozen behind the main menu. Play runs the countdown while the AI cars join, then releases the cars.
// Every finished level ends in a reload of the game scene, so each level runs with a fresh GameManager.
#include <cstdint>
#include <string>
#include <vector>

#include "economy/ShopHost.h"
#include "persistence/PlayerGameProfile.h"
#include "platform/core/Component.h"
#include "platform/core/Coroutine.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneSingleton.h"
#include "platform/core/Template.h"
#include "ui/MenuHost.h"

class AIDriver;
struct AiPrefab;
class RaceManager;
class TurboGaugeTapper;
enum class CarType : int32_t;
namespace sky {
class Image;
}  // namespace sky

namespace Olvex {

class AudioManager;
class LevelManager;
class MenuManager;
class ShopManager;

// It is the race's, the menus' and the shop's host: their components find it as RaceHost, MenuHost and
// ShopHost (below game/, they never include it).
class GameManager : public MenuHost, public ShopHost, public sky::SceneSingleton<GameManager> {
    SKY_TYPE(GameManager)
public:
    // Instance() (SceneSingleton): the scene's GameManager, searched again once a scene reload destroyed it.

    // Start-up.
    void Awake() override;
    void Start() override;
    void InitGameData();
    void CheckFirstSession();
    void PrepGameAtCurrentLevel();
    void DoAds();

    // Race start and level change (bound to UI controls in the scene).
    void StartGameAtCurrentLevel();
    sky::Coroutine StartRaceWithLights();
    void NextLevel();
    void ReloadScene() override;
    void ShowInterstitialAtWinOrFail();
    void ShowRewardedToSkipLevel();

    // Car roster.
    void SetPlayerObject();
    void SpawnNewCarForPlayer() override;
    void ChangeSteeringWheel() override;
    void PrepAICars();
    void CheckAIUniqueCars();
    void SetAIPrefabFree(AIDriver* ai);
    void HideAICarsForFakeLogin();
    void HideAICar(AIDriver* aiCar);
    sky::Coroutine AICarLoginEffect(sky::Ref<AIDriver> aiCar, float delay);
    void StopVexaControls();
    void StartVexaControls();
    void SetRaceIDs();

    // Score, win and fail.
    int32_t LevelScore() const override;  // earlier won levels since the last fail + this level's score and bonus
    void OnAddScore(int32_t modifier, bool addBonus, bool combineBoth);
    void AddDummyScore();
    void AddDummyBonus();
    void OnAddCoins(int32_t amount);
    void AddDummyCoins();
    bool CanBuy(int32_t amount) const override;
    void WinGameAtCurrentLevel() override;
    void AddCountToFinishedEnemies() override;
    void FailGameAtCurrentLevel();
    void HandleBestScore();

    // The race's view of this game (RaceHost).
    bool IsInGame() const override { return inGame; }
    bool IsLevelFinished() const override { return levelFinished; }
    void SetLevelFinished() override { levelFinished = true; }
    int32_t& RaceLevelScore() override { return levelScore; }
    void ShowLevelScore() override;
    TurboGaugeTapper* TurboGauge() override;
    sky::TemplateRef WindEffect() const override { return windEffectPrefab; }
    bool IsShopOpen() const override;
    // Writes the whole of activeProfile to its file (through ProfileManager), after every change.
    void SaveProfile() override;

    // The menus' view of this game (MenuHost).
    int32_t BestScore() const override { return bestScore; }
    PlayerGameProfile& Profile() override { return activeProfile; }

    // The shop's view of this game and its menus (ShopHost).
    void ShowView(sky::GameObject* view) override;
    sky::GameObject* MainView() const override;
    void SetShopView(sky::GameObject* view) override;
    void RefreshCoinLabel() override;
    void RefreshMainMenuLabels() override;
    const std::string& SaveKey() const override { return saveKey; }
    const LevelManager* Levels() const override;
    void UpdateShopCoinsLabel() override;

    sky::Ref<AudioManager> am;                 // sound player, found at creation
    sky::Ref<LevelManager> lm;                 // level order and current level, found at creation
    sky::Ref<MenuManager> mm;                  // views and labels, found at creation
    sky::Ref<ShopManager> sm;                  // shop item lists, found at creation
    float adCooldown = 0;                      // interstitial cooldown of this session, seconds
    bool inGame = false;                       // the race runs: from "GO!" to the win or fail
    bool levelFinished = false;                // the player's car reached the finish
    std::string saveKey = "_gameKey_";         // prefix of other components' settings keys
    float general_ShowNewAdCooldown = 0;       // interstitial cooldown after the first session, seconds
    float firstSession_ShowNewAdCooldown = 0;  // interstitial cooldown of the first session, seconds
    sky::Ref<TurboGaugeTapper> turboTapper;    // the start-turbo gauge
    sky::Ref<sky::GameObject> playerObject;    // the player's car
    sky::Ref<sky::Image> swerveSteeringWheel;  // on-screen steering wheel picture, may be empty
    sky::TemplateRef windEffectPrefab;         // wind streaks the race camera puts under itself
    bool isFirstSession = true;                // first launch on this device; set at start-up
    PlayerGameProfile activeProfile;           // the one live profile; replaced at creation
    int32_t levelScore = 0;                    // score of the level being played
    int32_t levelBonusScore = 0;               // bonus points of the level
    int32_t bestScore = 0;                     // best score, copied from the profile at start-up
    std::vector<int32_t> previousLevelScores;  // totals of the levels won since the last fail
    int32_t enemiesFinished = 0;               // AI cars that finished while the player had not
    int32_t enemiesFinishAllowed = 2;          // AI cars that may finish first without failing the level
    bool levelWon = false;                     // this level has been won (at most once)
    bool levelFailed = false;                  // this level has been failed (at most once)

private:
    void FindManagers();
    // Car roster helpers.
    sky::GameObject* MakeSelectedCar(const sky::GameObject& old);
    static AiPrefab* FreeSlotFor(RaceManager& race, CarType carType, const std::string& playerModel);
    void SwapAICar(AIDriver& replaced, const sky::TemplateRef& prefab);
    // The win itself, for the finish, the target score and the rewarded skip (which may follow a fail).
    void Win();
    void FillLeaderboard();
    // Each AI car's reveal sequence, with its own delay drawn from 0..3 s of real time.
    void StartAICarReveals();
};

}  // namespace Olvex
