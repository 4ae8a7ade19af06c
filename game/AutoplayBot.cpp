#include "game/AutoplayBot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>

#include "economy/WinRewardView.h"
#include "game/BotDriver.h"
#include "game/GameManager.h"
#include "levels/LevelManager.h"
#include "platform/core/AutomationCommands.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/ModuleRegistry.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/vehicle/Vexa_CarController.h"
#include "platform/vehicle/Vexa_InputManager.h"
#include "platform/vehicle/WaypointContainer.h"
#include "race/AIDriver.h"
#include "race/RaceManager.h"
#include "race/TurboGaugeTapper.h"
#include "ui/MenuManager.h"

namespace {

// The game manager's operations, as the scene's buttons bind them.
constexpr const char* kPlay = "StartGameAtCurrentLevel";
constexpr const char* kReload = "ReloadScene";

double Now() { return sky::Time::unscaledTimeAsDouble(); }

// The cars the player owns, each counted once.
size_t OwnedCars(const PlayerGameProfile& p) {
    std::vector<int32_t> ids = p.unlockedShopItemsType_1;
    std::sort(ids.begin(), ids.end());
    return size_t(std::unique(ids.begin(), ids.end()) - ids.begin());
}

bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// The needle's angle as drawn, degrees in (-360, 0]: the way its tip points, turned from straight up.
float NeedleAngle(const sky::Transform& needle) {
    const sky::Vec3 tip = needle.localRotation() * sky::Vec3(0, 1, 0);
    float a = glm::degrees(std::atan2(-tip.x, tip.y));
    if (a > 0) a -= 360;
    return a;
}

int ArgumentLevels(const sky::ModuleOptions& o) {
    for (size_t i = 0; i + 1 < o.arguments.size(); ++i)
        if (o.arguments[i] == "--autoplay") return std::max(0, int(std::lround(std::stod(o.arguments[i + 1]))));
    return 0;
}

[[maybe_unused]] const bool registered =
    sky::ModuleRegistry::AddFlag({"--autoplay", sky::ModuleFlag::Value::Number, 1, 1000000,
                                  "N: a bot plays N levels through the game's screens, a line per level"}) &&
    sky::ModuleRegistry::AddModule({"autoplay", 90, [](sky::Engine& engine, const sky::ModuleOptions& o) {
                                        if (const int n = ArgumentLevels(o); n > 0)
                                            engine.AddModule(std::make_unique<AutoplayBot>(engine, n, std::cout));
                                    }});

}  // namespace

AutoplayBot::AutoplayBot(sky::Engine& engine, int levels, std::ostream& out)
    : engine_(engine), out_(out), levels_(levels), driver_(std::make_shared<BotDriver>()) {}

void AutoplayBot::SetPhase(Phase p) {
    phase_ = p;
    phaseStart_ = Now();
}

void AutoplayBot::SceneLoaded(sky::Scene&) {
    taken_.clear();
    SetPhase(Phase::Menu);
}

void AutoplayBot::SceneUnloading(sky::Scene&) {
    if (!haveResult_) return;
    haveResult_ = false;
    Olvex::GameManager* gm = Olvex::GameManager::Instance();
    const int32_t coins = gm ? gm->activeProfile.coins : current_.coinsAtStart;
    const size_t cars = gm ? OwnedCars(gm->activeProfile) : current_.carsAtStart;
    char line[256];
    std::snprintf(line, sizeof line, "level=%d result=%s place=%d kills=%d coins=%d seconds=%.1f unlocked=%d lead=%.1f",
                  current_.level, current_.result.c_str(), current_.place, current_.kills,
                  int(coins - current_.coinsAtStart), current_.seconds, int(cars) - int(current_.carsAtStart),
                  current_.lead);
    out_ << line << std::endl;
    sky::Log::Info(std::string("autoplay: ") + line);
    if (++played_ >= levels_) engine_.RequestQuit();
}

void AutoplayBot::AfterUpdate(float) {
    if (played_ >= levels_ || engine_.sceneLoadPending()) return;
    switch (phase_) {
    case Phase::Menu: OnMenu(); break;
    case Phase::Countdown: OnCountdown(); break;
    case Phase::Racing: OnRacing(); break;
    case Phase::Ending: OnEnding(); break;
    }
}

bool AutoplayBot::Tap(const std::string& path, bool mustHit) {
    const sky::AutomationCommands::Handler* tap = sky::AutomationCommands::Find("tap");
    if (!tap) return false;
    try {
        const sky::Json answer = (*tap)(engine_, sky::Json{{"path", path}});
        if (!mustHit) return true;
        // Something over the button (an advert's panel) takes the finger instead.
        const sky::Json& hit = answer["hit"];
        return hit.is_string() && hit.get<std::string>().rfind(path, 0) == 0;
    } catch (const std::exception& e) {
        sky::Log::Info(std::string("autoplay: cannot tap: ") + e.what());
        return false;
    }
}

// ---- the main view ----------------------------------------------------------------------------------------------

void AutoplayBot::OnMenu() {
    Olvex::GameManager* gm = Olvex::GameManager::Instance();
    if (!gm || !gm->lm) return;
    if (Now() - phaseStart_ < kLookAtMenu) return;
    // What the level starts with, to say what it gave.
    current_ = Result{};
    current_.level = gm->lm->currentLevel;
    current_.coinsAtStart = gm->activeProfile.coins;
    current_.carsAtStart = OwnedCars(gm->activeProfile);
    sky::Vexa_InputManager::Ensure(engine_).SetPlayerDriver(driver_);
    for (sky::Button* b : sky::FindObjectsOfType<sky::Button>()) {
        if (!b->interactable || b->onClick.empty() || b->onClick.front().method != kPlay) continue;
        if (Tap(b->gameObject()->Path(), true)) {
            SetPhase(Phase::Countdown);
            return;
        }
    }
    if (Now() - phaseStart_ < kPlayFallback) return;
    sky::Log::Info("autoplay: no Play button on the main view; starting the level through the game manager");
    gm->StartGameAtCurrentLevel();
    SetPhase(Phase::Countdown);
}

// ---- the countdown: the start turbo -----------------------------------------------------------------------------

void AutoplayBot::OnCountdown() {
    Olvex::GameManager* gm = Olvex::GameManager::Instance();
    if (!gm) return;
    if (gm->inGame) {
        raceStart_ = sky::Time::timeAsDouble();
        SetPhase(Phase::Racing);
        return;
    }
    // The tap on Play went elsewhere (an advert over it): look at the main view again.
    Olvex::MenuManager* mm = gm->mm.get();
    if (mm && mm->gameView && !mm->gameView->activeInHierarchy() && Now() - phaseStart_ > 1.5) {
        SetPhase(Phase::Menu);
        return;
    }
    TapNeedle();
}

void AutoplayBot::TapNeedle() {
    Olvex::GameManager* gm = Olvex::GameManager::Instance();
    TurboGaugeTapper* needle = gm ? gm->turboTapper.get() : nullptr;
    if (!needle || !needle->gameObject()->activeInHierarchy()) return;
    // Each tap swings the needle 35 degrees further and it sinks back by itself: tap whenever it rises above
    // the window's middle, a few frames apart so that it shows where the last tap sent it.
    const int64_t frame = sky::Time::frameCount();
    if (frame - lastNeedleTap_ < kFramesBetweenNeedleTaps) return;
    if (NeedleAngle(*needle->transform()) <= kNeedleTapAbove) return;
    if (Tap(needle->gameObject()->Path(), false)) lastNeedleTap_ = frame;
}

// ---- the race ---------------------------------------------------------------------------------------------------

void AutoplayBot::OnRacing() {
    Olvex::GameManager* gm = Olvex::GameManager::Instance();
    if (!gm) return;
    const double seconds = sky::Time::timeAsDouble() - raceStart_;
    const bool timedOut = seconds > kRaceLimit;
    WatchFinish();
    if (gm->inGame && !timedOut) return;
    Olvex::MenuManager* mm = gm->mm.get();
    const bool failed =
        (mm && mm->failView && mm->failView->activeInHierarchy()) || gm->enemiesFinished > gm->enemiesFinishAllowed;
    current_.result = timedOut ? "timeout" : failed ? "fail" : "win";
    current_.seconds = seconds;
    if (RaceManager* race = RaceManager::Instance()) {
        current_.place = race->playerPos;
        current_.kills = race->AIkillCount;
    }
    haveResult_ = true;
    SetPhase(Phase::Ending);
    if (timedOut) {
        sky::Log::Info("autoplay: the race did not end in time; reloading the level");
        gm->ReloadScene();
    }
}

// Seconds the AI car still needs to the finish, from the waypoint line left and its speed.
static double SecondsToFinish(const AIDriver& ai, const sky::WaypointContainer& track) {
    const int n = track.count();
    sky::Vec3 from = ai.transform()->position();
    double metres = 0;
    for (int i = std::clamp(ai.currentWaypointIndex, 0, n - 1); i < n; ++i) {
        metres += glm::length(track.PositionAt(i) - from);
        from = track.PositionAt(i);
    }
    const double speed = ai.car ? std::max(5.0, double(ai.car->speed) / 3.6) : 5.0;
    return metres / speed;
}

void AutoplayBot::WatchFinish() {
    Olvex::GameManager* gm = Olvex::GameManager::Instance();
    if (!gm || current_.playerFinished) return;
    const double now = sky::Time::timeAsDouble();
    std::vector<AIDriver*> field = sky::FindObjectsOfType<AIDriver>();
    if (current_.firstAiFinish < 0)
        for (AIDriver* ai : field)
            if (ai->raceFinished) current_.firstAiFinish = now;
    if (!gm->levelFinished) return;
    current_.playerFinished = true;
    if (current_.firstAiFinish >= 0) {
        current_.lead = current_.firstAiFinish - now;
        return;
    }
    const sky::WaypointContainer* track = sky::WaypointContainer::Find();
    double best = 0;
    bool any = false;
    for (AIDriver* ai : field) {
        if (ai->killed || !track || track->count() == 0) continue;
        const double s = SecondsToFinish(*ai, *track);
        if (!any || s < best) best = s;
        any = true;
    }
    current_.lead = any ? best : 0;
}

// ---- the end views ----------------------------------------------------------------------------------------------

// How much a button bound to `method` is worth tapping now (0: never). After a win the rewarded choices come
// first (the win view's video bonus, the reward screen's car), then the way on; after a fail, the retry.
int AutoplayBot::EndButtonScore(const std::string& method) const {
    const bool won = current_.result == "win";
    if (!won) return method == kReload ? 3 : 0;
    if (method == "OnWinRvTap") return 5;
    if (Contains(method, "Rv") || Contains(method, "Reward") || Contains(method, "Video") ||
        Contains(method, "Unlock") || Contains(method, "Claim") || Contains(method, "Accept"))
        return 4;
    if (method == "JustAnim") return 3;
    if (method == kReload || Contains(method, "Continue") || Contains(method, "Skip") || Contains(method, "Close") ||
        Contains(method, "Next") || Contains(method, "Lose") || Contains(method, "NoThanks"))
        return method == "NextLevel" ? 1 : 2;
    return 0;
}

sky::Button* AutoplayBot::ChooseEndButton() {
    // The reward screen's buttons work through its own listeners, not bindings: it names them.
    const WinRewardView* reward = sky::FindObjectOfType<WinRewardView>();
    const bool won = current_.result == "win";
    sky::Button* best = nullptr;
    int bestScore = 0;
    for (sky::Button* b : sky::FindObjectsOfType<sky::Button>()) {
        if (!b->interactable) continue;
        const std::string path = b->gameObject()->Path();
        if (std::find(taken_.begin(), taken_.end(), path) != taken_.end()) continue;
        int score = b->onClick.empty() ? 0 : EndButtonScore(b->onClick.front().method);
        if (reward && won && b == reward->rvButton.get()) score = 4;         // the car on offer, for a video
        if (reward && won && b == reward->rvNoThanksButtn.get()) score = 1;  // on without it
        if (score > bestScore) {
            bestScore = score;
            best = b;
        }
    }
    return best;
}

void AutoplayBot::OnEnding() {
    if (Now() - lastTap_ < kBetweenTaps || Now() - phaseStart_ < 0.6) return;
    if (sky::Button* b = ChooseEndButton()) {
        const std::string path = b->gameObject()->Path();
        const bool landed = Tap(path, true);
        lastTap_ = Now();
        if (landed) {
            taken_.push_back(path);  // a rewarded choice is taken once; a way on that did not lead on, too
            return;
        }
    }
    if (Now() - phaseStart_ < kLeaveFallback) return;
    // No view offered a way on: what the views' buttons would do (the level already advanced at a win).
    sky::Log::Info("autoplay: no button leads on from the end of the level; reloading the scene");
    if (Olvex::GameManager* gm = Olvex::GameManager::Instance()) gm->ReloadScene();
    phaseStart_ = Now();
}
