#pragma once
// The short in-race message in the feedback label ("Shortcut!", "Enemy Kill!", "Perfect Start!"): written at
// once, its label shown, and hidden again after the message's duration of game time. At most one message is
// pending: a newer one replaces the one on screen and gets its own full duration, and the label is hidden
// once, at the end of the latest. Race components reach it through Instance(); the menu's own feedback
// operations hand their messages to it.
//
// It sits on an object that stays active (the menu's manager object), never on the label it hides.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Coroutine.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneSingleton.h"
#include "platform/ui/Text.h"

class GameplayFeedback : public sky::Component, public sky::SceneSingleton<GameplayFeedback> {
    SKY_TYPE(GameplayFeedback)
public:
    // Instance() (SceneSingleton): the scene's feedback, searched again after a scene reload.

    // Refuses a scene whose label is missing or holds this component (hiding it would stop the timer).
    void Awake() override;

    // Writes `message` at once and shows the label for `duration` seconds of game time.
    void Show(const std::string& message, float duration);
    // Text " " and the label hidden; a pending message's timer is dropped.
    void Reset();

    sky::Ref<sky::Text> label;  // the in-race message label (the menu's gameplay feedback label)

private:
    sky::Coroutine Feedback(float duration);

    sky::CoroutineId pending_;  // the timer of the message on screen; empty when none is
};
