#pragma once
// An animated on/off toggle: a button whose slider knob slides to the other end (about a tenth of a second)
// and then changes its picture. Taps are ignored while it slides. What else the button does is set in the
// scene; the switch stores nothing.
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Coroutine.h"
#include "platform/core/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprite.h"

class Switch : public sky::Component {
    SKY_TYPE(Switch)
public:
    // Refuses at load a missing knob or button, and a slider on the first child that is missing, whole-number
    // or not ranged 0 to 1 (the slide could never land on its end).
    void Awake() override;
    // The same check, for the audio manager at the scene's load: a switch on a panel that stays hidden until
    // it is opened would otherwise be checked only then.
    void CheckData();
    void Start() override;  // listens to its own button
    void OnClickSwitchButton();
    // Puts the switch in a position decided elsewhere (the stored sound choice at start, the main menu's sound
    // button): the knob goes straight to its end with its picture, on a hidden panel too. A switch already
    // there, or sliding there, is left as it is; one sliding the other way stops and takes taps again.
    void SetOn(bool on);

    sky::Ref<sky::Image> switchHandle;       // the knob whose picture changes
    std::shared_ptr<sky::Sprite> switchOn;   // knob picture in the on position
    std::shared_ptr<sky::Sprite> switchOff;  // knob picture in the off position
    bool isOn = false;                       // current position, from the scene at every load
    sky::Ref<sky::Button> _button;           // the button on this object
    sky::Ref<sky::Slider> _slider;           // the slider on the first child, range 0 to 1

    static constexpr float kSlideSpeed = 10;  // knob travel per second, in slider range (0..1) units

private:
    sky::Coroutine Slide(float target, std::shared_ptr<sky::Sprite> picture);
    // The slider on the first child, or null; found again for a switch whose panel has not woken yet.
    sky::Slider* FindSlider();

    sky::CoroutineId slide_;  // the knob's slide while one runs
    bool sliding_ = false;    // the knob is on its way to an end
};
