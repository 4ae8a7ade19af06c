#pragma once
// The developer tools of the windowed game, drawn with Dear ImGui over the picture: a frame-time overlay and
// the panel behind F1 (frame times, renderer figures, fog, sky and sun, time scale, the main camera). Both
// start hidden, so the player never meets them; --overlay on the command line shows the overlay at start.
#include <array>
#include <string>

struct SDL_Window;
union SDL_Event;

namespace sky {

class Engine;

class DevPanel {
public:
    DevPanel(SDL_Window* window, void* glContext, bool showOverlay);
    ~DevPanel();
    DevPanel(const DevPanel&) = delete;
    DevPanel& operator=(const DevPanel&) = delete;

    // Offers an event to the tools; true when they took it (the game should not see it).
    bool HandleEvent(const SDL_Event& e);
    // Records the frame's real duration for the overlay's figures and graph.
    void RecordFrame(double seconds);
    // Builds and draws the tools into the current framebuffer.
    void Draw(Engine& engine, const std::string& rendererName);

    bool panelOpen() const { return panelOpen_; }

private:
    void DrawOverlay(Engine& engine);
    void DrawPanel(Engine& engine, const std::string& rendererName);

    bool panelOpen_ = false;
    bool overlay_ = false;
    std::array<float, 240> frameMs_{};  // ring of recent frame times, milliseconds
    size_t next_ = 0;
    size_t filled_ = 0;
};

}  // namespace sky
