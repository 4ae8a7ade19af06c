#include "game/GameManager.h"

#include "economy/ShopManager.h"
#include "levels/EnvironmentManager.h"
#include "levels/LevelManager.h"
#include "persistence/DataManager.h"
#include "persistence/ProfileManager.h"
#include "persistence/SaturatingInt.h"
#include "platform/core/DataError.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Register.h"
#include "platform/core/Settings.h"
#include "platform/core/Time.h"
#include "platform/ui/Image.h"
#include "race/RaceManager.h"
#include "race/TurboGaugeTapper.h"
#include "services/ServicesManager.h"
#include "ui/AudioManager.h"
#include "ui/MenuManager.h"
#include "ui/SoundBank.h"

namespace Olvex {

SKY_REGISTER(GameManager) {
    t.Base<MenuHost>();
    t.Order(-10);  // after the level manager: preparing the level asks it for the current level
    t.Field("am", &GameManager::am, sky::FieldFlags::Required);
    t.Field("lm", &GameManager::lm, sky::FieldFlags::Required);
    t.Field("mm", &GameManager::mm, sky::FieldFlags::Required);
    t.Field("sm", &GameManager::sm, sky::FieldFlags::Required);
    t.Field("adCooldown", &GameManager::adCooldown);
    t.Field("inGame", &GameManager::inGame);
    t.Field("levelFinished", &GameManager::levelFinished);
    t.Field("saveKey", &GameManager::saveKey);
    t.Field("general_ShowNewAdCooldown", &GameManager::general_ShowNewAdCooldown);
    t.Field("firstSession_ShowNewAdCooldown", &GameManager::firstSession_ShowNewAdCooldown);
    t.Field("turboTapper", &GameManager::turboTapper);
    t.Field("playerObject", &GameManager::playerObject);
    t.Field("swerveSteeringWheel", &GameManager::swerveSteeringWheel);
    t.Field("windEffectPrefab", &GameManager::windEffectPrefab);
    t.Field("isFirstSession", &GameManager::isFirstSession);
    t.Field("activeProfile", &GameManager::activeProfile);
    t.Field("levelScore", &GameManager::levelScore);
    t.Field("levelBonusScore", &GameManager::levelBonusScore);
    t.Field("bestScore", &GameManager::bestScore);
    t.Field("previousLevelScores", &GameManager::previousLevelScores);
    t.Field("enemiesFinished", &GameManager::enemiesFinished);
    t.Field("enemiesFinishAllowed", &GameManager::enemiesFinishAllowed);
    t.Method("InitGameData", &GameManager::InitGameData);
    t.Method("CheckFirstSession", &GameManager::CheckFirstSession);
    t.Method("PrepGameAtCurrentLevel", &GameManager::PrepGameAtCurrentLevel);
    t.Method("DoAds", &GameManager::DoAds);
    t.Method("StartGameAtCurrentLevel", &GameManager::StartGameAtCurrentLevel);
    t.Method("NextLevel", &GameManager::NextLevel);
    t.Method("ReloadScene", &GameManager::ReloadScene);
    t.Method("ShowInterstitialAtWinOrFail", &GameManager::ShowInterstitialAtWinOrFail);
    t.Method("ShowRewardedToSkipLevel", &GameManager::ShowRewardedToSkipLevel);
    t.Method("SpawnNewCarForPlayer", &GameManager::SpawnNewCarForPlayer);
    t.Method("ChangeSteeringWheel", &GameManager::ChangeSteeringWheel);
    t.Method("OnAddCoins", &GameManager::OnAddCoins);
    t.Method("AddDummyScore", &GameManager::AddDummyScore);
    t.Method("AddDummyBonus", &GameManager::AddDummyBonus);
    t.Method("AddDummyCoins", &GameManager::AddDummyCoins);
    t.Method("WinGameAtCurrentLevel", &GameManager::WinGameAtCurrentLevel);
    t.Method("AddCountToFinishedEnemies", &GameManager::AddCountToFinishedEnemies);
    t.Method("FailGameAtCurrentLevel", &GameManager::FailGameAtCurrentLevel);
    t.Method("HandleBestScore", &GameManager::HandleBestScore);
}

// --- creation ------------------------------------------------------------------------------------------

void GameManager::Awake() {
    // The managers come first because a new profile takes its level cycle from lm.
    FindManagers();
    InitGameData();
}

void GameManager::FindManagers() {
    am = sky::FindObjectOfType<AudioManager>();
    lm = sky::FindObjectOfType<LevelManager>();
    mm = sky::FindObjectOfType<MenuManager>();
    sm = sky::FindObjectOfType<ShopManager>();
    // The game flow cannot run without these; a scene that lacks one is reported while it loads.
    const sky::Scene* scene = gameObject()->scene();
    // Throws at the first manager that is absent, naming the scene and this object's path. An
    // object outside a scene gives an empty scene path.
    auto require = [&](bool present, const char* what) {
        if (!present)
            throw sky::DataError(scene ? scene->path : "", gameObject()->Path(), "",
                                 std::string("the game scene needs an active ") + what);
    };
    require(bool(am), "AudioManager");
    require(bool(lm), "LevelManager");
    require(bool(mm), "MenuManager");
    require(bool(sm), "ShopManager");
    // These two are only checked, not stored: later code calls their Instance() and uses the
    // result without a null test.
    require(EnvironmentManager::Instance() != nullptr, "EnvironmentManager");
    require(SoundBank::Instance() != nullptr, "SoundBank");
}

// The level manager works on activeProfile from here on; the level list it checks a stored cycle against was
// collected in its own creation step, which runs first.
void GameManager::InitGameData() {
    activeProfile.currentGameId = 999;
    DataManager::RemoveLeftoverTemporaries();
    lm->UseProfile(activeProfile);
    if (std::optional<PlayerGameProfile> stored = ProfileManager::Load(activeProfile.currentGameId)) {
        sky::Log::Info("PlayerGameProfile found, loading values...");
        activeProfile = *stored;
        if (lm->FitStoredCycle()) SaveProfile();
        return;
    }
    activeProfile = PlayerGameProfile();
    sky::Log::Info("PlayerGameProfile not found, creating one...");
    activeProfile.currentLevelsCycleData = lm->GetCycleByCycleIndex(0);
    SaveProfile();
}

// --- start-up ------------------------------------------------------------------------------------------

void GameManager::Start() {
    // Has to run before the cooldown is chosen below, since isFirstSession is true by default.
    CheckFirstSession();
    levelScore = 0;
    bestScore = activeProfile.bestScore;
    mm->UpdateMainMenuLabels();
    PrepGameAtCurrentLevel();
    adCooldown = isFirstSession ? firstSession_ShowNewAdCooldown : general_ShowNewAdCooldown;
    Invoke("DoAds", 1.0f);
}

void GameManager::CheckFirstSession() {
    // The services object stores the same key at its creation, so with it present this is never the first.
    if (!sky::Settings::HasKey("NotFirstSession")) {
        isFirstSession = true;
        // Stored at once, so the next GameManager takes the other branch, even after a level
        // reload in the same launch.
        sky::Settings::SetInt("NotFirstSession", 1);
    } else {
        isFirstSession = false;
    }
}

void GameManager::PrepGameAtCurrentLevel() {
    levelScore = 0;
    levelBonusScore = 0;
    lm->current = lm->Current();
    lm->current->gameObject()->SetActive(true);
    mm->ShowStartingTurboGauge();
    mm->UpdateInGameGemsLabel();
    EnvironmentManager::Instance()->Init(lm->currentLevel);
    SetPlayerObject();
    PrepAICars();
    StopVexaControls();
    SpawnNewCarForPlayer();
    ChangeSteeringWheel();
    HideAICarsForFakeLogin();
}

void GameManager::DoAds() {
    if (ServicesManager* services = ServicesManager::Instance()) {
        services->ReloadInterstitial();
        services->ReloadRewarded();
    }
}

// --- the race start ------------------------------------------------------------------------------------

void GameManager::StartGameAtCurrentLevel() {
    levelScore = 0;
    levelBonusScore = 0;
    lm->current = lm->Current();
    mm->UpdateLevelStartLabels();
    mm->EnableView(mm->gameView);
    mm->ResetGameplayFeedback();
    // The call does not wait for the countdown: the lines below run while it is still in its first
    // 0.1 s wait, and inGame is still false.
    StartCoroutine(StartRaceWithLights());
    StartAICarReveals();
    if (ServicesManager* services = ServicesManager::Instance()) {
        services->AnalyticsProgressionEvent(ProgressionStatus::Start, std::to_string(lm->currentLevel));
        // Asked for at the start so that the advert has the length of the race to load.
        services->ReloadInterstitial();
    }
}

// Real-time waits: the countdown runs on even while the game's time scale is 0. "GO!" shows 3.4 s after the
// start and the cars are released at 3.62 s, after every AI car (revealed within 3 s) has appeared.
sky::Coroutine GameManager::StartRaceWithLights() {
    auto show = [this](const char* text, float pitch) {
        mm->GameStartTimerLabel->text = text;
        am->PlaySound(SoundBank::Instance()->semaphore, 0.5f, pitch);
    };
    co_await sky::WaitForSecondsRealtime(0.1f);
    show("3..", 1.0f);
    co_await sky::WaitForSecondsRealtime(1.1f);
    show("2..", 1.0f);
    co_await sky::WaitForSecondsRealtime(1.1f);
    show("1..", 1.0f);
    co_await sky::WaitForSecondsRealtime(1.1f);
    show("GO!", 1.5f);
    co_await sky::WaitForSecondsRealtime(0.22f);
    mm->GameStartTimerLabel->gameObject()->SetActive(false);
    mm->HideStartingTurboGauge();
    inGame = true;
    StartVexaControls();
    SetRaceIDs();
    // The position label has just been shown: it reads a ranked place from its first frame, not the empty
    // list's "0th" until the next even frame's ranking.
    if (RaceManager* race = RaceManager::Instance()) race->UpdateLeaderBoard();
}

// --- level change --------------------------------------------------------------------------------------

void GameManager::NextLevel() {
    lm->IncreaseCurrentLevel();
    SaveProfile();
    ReloadScene();
}

void GameManager::ReloadScene() {
    mm->ShowLoadingScreen();
    sky::Engine& engine = sky::Engine::Current();
    // Loads the active scene again by its build index, so no scene name is fixed here.
    engine.LoadScene(engine.activeScene().buildIndex);
}

// --- adverts -------------------------------------------------------------------------------------------

// The n-th interstitial of this rule needs adCooldown x n seconds of play in this session: the counter
// persists across sessions while the clock restarts with each launch.
void GameManager::ShowInterstitialAtWinOrFail() {
    if (lm->currentLevel < 5) return;
    const double t = sky::Time::timeAsDouble();
    if (t / double(activeProfile.currentAdCycle) < double(adCooldown)) return;
    if (ServicesManager* services = ServicesManager::Instance()) services->ShowInterstitial();
    activeProfile.currentAdCycle = SaturatingInt::Add(activeProfile.currentAdCycle, 1);
    SaveProfile();
}

void GameManager::ShowRewardedToSkipLevel() {
    ServicesManager* services = ServicesManager::Instance();
    if (!services) return;
    sky::Ref<GameManager> self(this);
    services->ShowRewardedVideo(
        [self] {
            if (self) self->Win();  // the skip is what a failed level's player watched the video for
        },
        "Default");
}

void GameManager::SaveProfile() { ProfileManager::Save(activeProfile); }

}  // namespace Olvex
