#pragma once
// The autoplay bot (--autoplay N): plays N levels through the game's own screens as a player would. On the
// main view it taps Play; through the countdown it watches the turbo needle and taps the gauge to hold the
// needle inside its window at "GO!"; in the race its BotDriver drives the player's car through the player's
// input path; on the win view and the reward screen it takes the rewarded choices, and after a fail it
// retries. Each level played (a win or a fail) prints one line:
//   level=3 result=win place=1 kills=2 coins=450 seconds=41.3 unlocked=1 lead=2.4
// where coins and unlocked are what the profile gained over that level (the win's coins, a video's bonus, a
// car taken on the reward screen), and lead is how many seconds the player's car crossed the finish ahead of
// the first AI car (negative: that many behind it; from the AI's distance left and speed when it is still on
// the road). Views not built in a scene are met by the game manager's operations their
// buttons would call. After the N-th line the program quits.
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/EngineModule.h"
#include "platform/core/Json.h"

class BotDriver;
namespace sky {
class Button;
class Engine;
}  // namespace sky

class AutoplayBot final : public sky::EngineModule {
public:
    AutoplayBot(sky::Engine& engine, int levels, std::ostream& out);

    void AfterUpdate(float dt) override;
    void SceneUnloading(sky::Scene& scene) override;
    void SceneLoaded(sky::Scene& scene) override;

    int played() const { return played_; }

    // ---- timing of a player's hands, seconds ----
    static constexpr float kLookAtMenu = 0.8f;      // before tapping Play
    static constexpr float kPlayFallback = 4;       // no Play button by then: the game manager's start
    static constexpr float kBetweenTaps = 2.5f;     // after a tap on an end view, for its effect to show
    static constexpr float kLeaveFallback = 12;     // no way out of an end view by then: a reload
    static constexpr float kRaceLimit = 300;        // a race still running by then is given up
    static constexpr float kNeedleTapAbove = -158;  // tap while the needle stands above this angle, degrees
    static constexpr int kFramesBetweenNeedleTaps = 4;

private:
    enum class Phase { Menu, Countdown, Racing, Ending };
    struct Result {
        int level = 0;
        std::string result;  // "win", "fail" or "timeout"
        int place = 0, kills = 0;
        double seconds = 0;
        int32_t coinsAtStart = 0;
        size_t carsAtStart = 0;
        double firstAiFinish = -1;  // game time the first AI car crossed the finish (-1: none yet)
        double lead = 0;            // seconds the player finished ahead of the first AI car
        bool playerFinished = false;
    };

    void OnMenu();
    void OnCountdown();
    void OnRacing();
    void OnEnding();
    void TapNeedle();
    // Notes the first AI car's and the player's crossing of the finish, for the line's lead.
    void WatchFinish();
    // A finger down and up on the object at `path`, as the automation driver taps; with mustHit, true only if
    // the finger landed on that object (not on something over it).
    bool Tap(const std::string& path, bool mustHit);
    // The active, interactable button that best takes the bot on in this phase (null: none worth a tap).
    sky::Button* ChooseEndButton();
    int EndButtonScore(const std::string& method) const;
    void SetPhase(Phase p);

    sky::Engine& engine_;
    std::ostream& out_;
    int levels_;      // levels to play
    int played_ = 0;  // lines printed
    Phase phase_ = Phase::Menu;
    double phaseStart_ = 0;              // unscaled time the phase began, seconds
    double lastTap_ = -1e9;              // unscaled time of the last tap on an end view
    int64_t lastNeedleTap_ = -1000;      // frame of the last tap on the gauge
    double raceStart_ = 0;               // game time of "GO!"
    Result current_;                     // the level being played
    bool haveResult_ = false;            // current_ holds an ended race not yet printed
    std::vector<std::string> taken_;     // end-view buttons already tapped for a reward (paths)
    std::shared_ptr<BotDriver> driver_;  // drives the player's car
};
