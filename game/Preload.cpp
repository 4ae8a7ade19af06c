#include "game/Preload.h"

#include <chrono>
#include <string>

#include "game/GameManager.h"
#include "platform/core/DataChecks.h"
#include "platform/core/DataError.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Register.h"
#include "platform/core/Time.h"

SKY_REGISTER(Preload) {}

void Preload::Start() { StartCoroutine(LoadGameScene()); }

// From the second frame on: the first one, the splash, is on the screen by then.
void Preload::Update() {
    if (prepared || sky::Time::frameCount() < 2) return;
    prepared = true;
    const auto start = std::chrono::steady_clock::now();
    const int files = sky::Engine::Current().PrepareScene(1);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    sky::Log::Info("Preload: read " + std::to_string(files) + " files of the game scene ahead in " +
                   std::to_string(int(ms)) + " ms");
}

sky::Coroutine Preload::LoadGameScene() {
    co_await sky::WaitForSeconds(1.0f);
    sky::Engine::Current().LoadScene(1);
}

namespace {
// The build list the game runs on: the preload scene at 0, which opens the game scene at 1. A list without
// them never reaches a race, or loads the preload scene again forever.
[[maybe_unused]] const bool checked = sky::DataChecks::AddSceneCheck([](sky::Engine& engine, int buildIndex) {
    const std::string path = engine.buildScenes()[size_t(buildIndex)];
    auto fail = [&](const std::string& message) { throw sky::DataError("project.json", "", "scenes", message); };
    if (engine.buildScenes().size() < 2)
        fail("the build needs the preload scene at index 0 and the game scene at index 1");
    if (buildIndex == 0 && !engine.FindObjectOfType<Preload>())
        fail("scene 0 (" + path + ") is the preload scene and needs a Preload component");
    if (buildIndex == 1 && !engine.FindObjectOfType<Olvex::GameManager>())
        fail("scene 1 (" + path + ") is the game scene and needs a GameManager");
    if (buildIndex >= 1 && engine.FindObjectOfType<Preload>())
        fail("scene " + std::to_string(buildIndex) + " (" + path +
             ") holds a Preload component, which would open the game scene again and again");
});
}  // namespace
