#pragma once
// The stand-in advertising SDK's advert on screen: a full-screen panel over the game (and its menus) naming
// the kind of advert ("Advert" or "Rewarded video") and its placement. It closes by itself after a set time
// of real time, or when the player taps it; either way it tells its owner how it closed. It survives scene
// loads, as an SDK's advert screen outlives the game's scenes.
#include <functional>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace sky {

class Engine;

class AdvertPanel {
public:
    using Closed = std::function<void(const char* by)>;  // "time", "tap" or "replaced"

    explicit AdvertPanel(Engine& engine) : engine_(engine) {}

    // Shows the panel for `seconds` of real time; one still up is closed first ("replaced").
    void Show(const std::string& title, const std::string& placement, float seconds, Closed closed);
    // Closes the panel once its time is up (called every frame).
    void Tick();
    bool showing() const { return bool(root_); }
    GameObject* root() const { return root_.get(); }

private:
    void Close(const char* by);
    void Build(const std::string& title, const std::string& placement);

    Engine& engine_;
    Ref<GameObject> root_;  // the panel's canvas object while it is up
    double closeAt_ = 0;    // real time it closes by itself, seconds since start
    Closed closed_;
};

}  // namespace sky
