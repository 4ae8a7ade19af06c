/*
 * Runs the start-up delay as a coroutine, so waiting does not block the first scene.
 */
#include "game/Preload.h"

#include "platform/core/Engine.h"
#include "platform/core/Register.h"

SKY_REGISTER(Preload) {}

void Preload::Start() { StartCoroutine(LoadGameScene()); }

sky::Coroutine Preload::LoadGameScene() {
    co_await sky::WaitForSeconds(1.0f);
    sky::Engine::Current().LoadScene(1);
}
