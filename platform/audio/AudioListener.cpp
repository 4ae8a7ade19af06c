/*
 * Forwards the static pause query and setter to the current engine's AudioModule, which holds the
 * state, and registers the component.
 */
#include "platform/audio/AudioListener.h"

#include "platform/audio/AudioModule.h"
#include "platform/core/Engine.h"
#include "platform/core/Register.h"

namespace sky {

bool AudioListener::pause() { return AudioModule::Of(Engine::Current()).paused(); }
void AudioListener::SetPause(bool paused) { AudioModule::Of(Engine::Current()).SetPaused(paused); }

SKY_REGISTER(AudioListener) {}

}  // namespace sky
