#pragma once
// The theme progress display on the win view: how far the player has come through the current theme (a bar
// that fills up to the level just won) between the current theme's icon and the next theme's. Its numbers
// presume it first shows after a win, when the level counter already names the next level.
#include <cstdint>

#include "levels/EnvironmentTheme.h"
#include "platform/core/Component.h"
#include "platform/core/Coroutine.h"
#include "platform/core/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"

class EnvProgHelper : public sky::Component {
    SKY_TYPE(EnvProgHelper)
public:
    // The slider and both icons are required; a missing one is refused at load.
    void Awake() override;
    // The same check, for the environment manager at the scene's load: the display sits on a view that is
    // inactive until a win, and its own Awake would only run then.
    void CheckData() const;
    // Once, when the display first becomes active: icons, the bar's range and its start, then the fill.
    void Start() override;
    // Raises the bar by 0.02 every 0.02 s of real time until it reaches `target`, where it stops exactly.
    sky::Coroutine AnimateProgressSlider(float target);
    // The bar's target for a level counter (1-based): the levels of the theme done, a whole theme on its last.
    static int32_t ProgressTarget(int32_t currentLevel, int32_t themeCycleLenght);

    sky::Ref<sky::Slider> progSlider;       // the theme progress bar, 0 to themeCycleLenght
    sky::Ref<sky::Image> currentThemeIcon;  // the current theme's icon
    sky::Ref<sky::Image> nextThemeIcon;     // the next theme's icon

    static constexpr float kStep = 0.02f;  // bar units per step, and seconds of real time between steps

private:
    const EnvironmentTheme* currentTheme = nullptr;  // the theme of the level just played
    const EnvironmentTheme* nextTheme = nullptr;     // the theme after it, the first after the last
};
