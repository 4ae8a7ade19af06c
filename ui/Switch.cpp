#include "ui/Switch.h"

#include <string>

#include "platform/core/DataError.h"
#include "platform/core/GameObject.h"
#include "platform/core/Register.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

SKY_REGISTER(Switch) {
    t.Field("switchHandle", &Switch::switchHandle);
    t.Field("switchOn", &Switch::switchOn);
    t.Field("switchOff", &Switch::switchOff);
    t.Field("isOn", &Switch::isOn);
    t.Method("OnClickSwitchButton", &Switch::OnClickSwitchButton);
}

sky::Slider* Switch::FindSlider() {
    sky::Transform* knobRow = transform()->childCount() > 0 ? transform()->GetChild(0) : nullptr;
    return knobRow ? knobRow->gameObject()->GetComponent<sky::Slider>() : nullptr;
}

void Switch::Awake() { CheckData(); }

void Switch::CheckData() {
    _button = GetComponent<sky::Button>();
    _slider = FindSlider();
    std::string field, fault;
    if (!switchHandle) field = "switchHandle", fault = "the switch needs its knob image";
    else if (!_button) field = "_button", fault = "the switch needs a Button on its own object";
    else if (!_slider) field = "_slider", fault = "the switch needs a Slider on its first child";
    else if (_slider->minValue != 0 || _slider->maxValue != 1)
        field = "_slider", fault = "the switch's slider must range from 0 to 1";
    else if (_slider->wholeNumbers)
        field = "_slider", fault = "the switch's slider must not be whole-number (the knob slides)";
    if (field.empty()) return;
    const sky::Scene* scene = gameObject()->scene();
    throw sky::DataError(scene ? scene->path : "", gameObject()->Path(), field, fault);
}

void Switch::Start() {
    sky::Ref<Switch> self(this);
    _button->AddListener([self] {
        if (self) self->OnClickSwitchButton();
    });
}

void Switch::OnClickSwitchButton() {
    isOn = !isOn;
    _button->interactable = false;
    sliding_ = true;
    slide_ = StartCoroutine(Slide(isOn ? 1.0f : 0.0f, isOn ? switchOn : switchOff));
}

void Switch::SetOn(bool on) {
    if (on == isOn && sliding_) return;
    if (sliding_) StopCoroutine(slide_);
    sliding_ = false;
    isOn = on;
    if (sky::Slider* slider = FindSlider()) slider->SetValue(on ? 1.0f : 0.0f);
    if (switchHandle) switchHandle->sprite = on ? switchOn : switchOff;
    if (sky::Button* button = GetComponent<sky::Button>()) button->interactable = true;
}

// The slider clamps to its range, which is how the knob lands exactly on its end.
sky::Coroutine Switch::Slide(float target, std::shared_ptr<sky::Sprite> picture) {
    while (_slider->value() != target) {
        const float step = kSlideSpeed * sky::Time::smoothDeltaTime();
        _slider->SetValue(_slider->value() + (target > 0.5f ? step : -step));
        co_await sky::NextFrame();
    }
    switchHandle->sprite = std::move(picture);
    co_await sky::WaitForEndOfFrame();
    _button->interactable = true;
    sliding_ = false;
}
