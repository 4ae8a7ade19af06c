#include "platform/app/DevPanel.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/RenderModule.h"
#include "platform/render/RenderSettings.h"

namespace sky {

DevPanel::DevPanel(SDL_Window* window, void* glContext, bool showOverlay) : overlay_(showOverlay) {
    IMGUI_CHECKVERSION();
    // The context has to exist before the style call and the two backend initialisers, which all
    // work on the current ImGui context.
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;  // no imgui.ini in the player's working directory
    ImGui::StyleColorsDark();
    ImGui_ImplSDL2_InitForOpenGL(window, glContext);
    // This shader header needs desktop GL 3.3, so SdlFrontEnd creates the panel only when the
    // context is desktop GL.
    ImGui_ImplOpenGL3_Init("#version 330");
}

// Undoes the constructor in reverse. The OpenGL backend frees GL objects here, so the window's
// context must still exist and be current.
DevPanel::~DevPanel() {
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
}

bool DevPanel::HandleEvent(const SDL_Event& e) {
    if (e.type == SDL_KEYDOWN && !e.key.repeat) {
        if (e.key.keysym.scancode == SDL_SCANCODE_F1) {
            panelOpen_ = !panelOpen_;
            return true;
        }
        if (e.key.keysym.scancode == SDL_SCANCODE_F2) {
            overlay_ = !overlay_;
            return true;
        }
    }
    ImGui_ImplSDL2_ProcessEvent(&e);
    if (!panelOpen_) return false;
    const ImGuiIO& io = ImGui::GetIO();
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEWHEEL: return io.WantCaptureMouse;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT: return io.WantCaptureKeyboard;
    default: return false;
    }
}

// Writes at next_ and wraps: after slot 239 comes slot 0. filled_ grows to 240 and stays there, so
// early averages cover just the frames recorded so far. A duration of 0.02 s is stored as 20 ms.
void DevPanel::RecordFrame(double seconds) {
    frameMs_[next_] = float(seconds * 1000.0);
    next_ = (next_ + 1) % frameMs_.size();
    filled_ = std::min(filled_ + 1, frameMs_.size());
}

void DevPanel::Draw(Engine& engine, const std::string& rendererName) {
    // Leaving before NewFrame keeps NewFrame and Render paired and costs nothing while both views
    // are hidden.
    if (!panelOpen_ && !overlay_) return;
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    if (overlay_) DrawOverlay(engine);
    if (panelOpen_) DrawPanel(engine, rendererName);
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void DevPanel::DrawOverlay(Engine& engine) {
    float sum = 0, worst = 0;
    for (size_t i = 0; i < filled_; ++i) {
        sum += frameMs_[i];
        worst = std::max(worst, frameMs_[i]);
    }
    // Frames of 10, 20 and 30 ms give a mean of 20 ms, shown as 50 fps, with a worst of 30. Both
    // divisions are guarded for the time before the first recorded frame.
    const float mean = filled_ ? sum / float(filled_) : 0;
    const RenderModule::Stats& s = RenderModule::Of(engine).stats();
    ImGui::SetNextWindowPos({8, 8});
    ImGui::SetNextWindowBgAlpha(0.45f);
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing |
                                   ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoInputs;
    if (ImGui::Begin("frame time", nullptr, flags)) {
        ImGui::Text("%.2f ms  (%.0f fps)  worst %.1f", mean, mean > 0 ? 1000.0f / mean : 0.0f, worst);
        ImGui::Text("lists %.3f ms  submit %.3f ms  draws %d", s.buildMs, s.drawMs, s.drawCalls);
    }
    // ImGui wants End after every Begin, even one that returned false; DrawPanel's early return
    // calls it for the same reason.
    ImGui::End();
}

void DevPanel::DrawPanel(Engine& engine, const std::string& rendererName) {
    ImGui::SetNextWindowPos({8, 64}, ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize({360, 520}, ImGuiCond_FirstUseEver);
    if (!ImGui::Begin("Developer (F1)", &panelOpen_)) {
        ImGui::End();
        return;
    }
    const RenderModule::Stats& s = RenderModule::Of(engine).stats();
    ImGui::TextWrapped("%s", rendererName.c_str());
    // The ring in time order, oldest first.
    float ordered[240];
    for (size_t i = 0; i < frameMs_.size(); ++i)
        ordered[i] = frameMs_[(next_ + i) % frameMs_.size()];
    ImGui::PlotLines("frame ms", ordered, int(frameMs_.size()), 0, nullptr, 0.0f, 40.0f, {0, 60});
    ImGui::Text("frame %lld  objects %zu", static_cast<long long>(Time::frameCount()), engine.objectCount());
    ImGui::Text("draws %d  visible %d  particles %d  ui commands %d", s.drawCalls, s.visibleItems, s.particles,
                s.uiCommands);
    ImGui::Text("lists %.3f ms  submit %.3f ms", s.buildMs, s.drawMs);
    ImGui::Checkbox("frame-time overlay (F2)", &overlay_);

    if (ImGui::CollapsingHeader("Time", ImGuiTreeNodeFlags_DefaultOpen)) {
        float scale = Time::timeScale();
        if (ImGui::SliderFloat("time scale", &scale, 0.0f, 4.0f)) Time::SetTimeScale(scale);
    }
    if (ImGui::CollapsingHeader("Fog and sky", ImGuiTreeNodeFlags_DefaultOpen)) {
        RenderSettings& rs = RenderSettings::Current();
        ImGui::Checkbox("fog", &rs.fog);
        ImGui::ColorEdit3("fog colour", &rs.fogColor.r);
        ImGui::DragFloatRange2("fog start / end", &rs.fogStartDistance, &rs.fogEndDistance, 0.5f, 0.0f, 2000.0f);
        ImGui::ColorEdit3("ambient sky", &rs.ambientSkyColor.r);
        ImGui::ColorEdit3("ambient horizon", &rs.ambientEquatorColor.r);
        ImGui::ColorEdit3("ambient ground", &rs.ambientGroundColor.r);
        ImGui::DragFloat("shadow distance", &rs.shadowDistance, 0.5f, 1.0f, 500.0f);
        if (Light* sun = rs.ActiveSun(engine)) {
            ImGui::ColorEdit3("sun colour", &sun->color.r);
            ImGui::SliderFloat("sun intensity", &sun->intensity, 0.0f, 3.0f);
            ImGui::SliderFloat("shadow strength", &sun->shadowStrength, 0.0f, 1.0f);
            Vec3 e = sun->transform()->eulerAngles();
            if (ImGui::DragFloat2("sun pitch / yaw", &e.x, 0.5f)) sun->transform()->SetEulerAngles(e);
        }
    }
    if (Camera* cam = Camera::main(); cam && ImGui::CollapsingHeader("Main camera")) {
        ImGui::SliderFloat("field of view", &cam->fieldOfView, 20.0f, 150.0f);
        ImGui::DragFloat("far plane", &cam->farClipPlane, 1.0f, 1.0f, 5000.0f);
    }
    ImGui::End();
}

}  // namespace sky
