#pragma once
// Whether the app is in the background, from what the window and the phone report: a desktop window that
// loses its focus or is minimised (or hidden), or a phone build sent to the background, pauses the app; it
// resumes once none of these holds. Each change is passed to the engine, which tells the modules and the
// components (the services pass it on to the advertising SDK).
namespace sky {

class Engine;

class AppPauseTracker {
public:
    explicit AppPauseTracker(Engine& engine) : engine_(engine) {}

    void FocusChanged(bool focused);
    void MinimisedChanged(bool minimised);
    void BackgroundChanged(bool background);
    bool paused() const { return !focused_ || minimised_ || background_; }

private:
    void Tell();

    Engine& engine_;
    bool focused_ = true;      // the window has the keyboard focus
    bool minimised_ = false;   // the window is minimised or hidden
    bool background_ = false;  // the phone sent the app to the background
};

}  // namespace sky
