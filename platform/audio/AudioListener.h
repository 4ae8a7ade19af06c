#pragma once
// The ear of the scene (on the camera, as scenes author it) and the global sound controls: the pause stops
// every sound where it is until it is lifted; sounds started meanwhile wait for it too.
#include "platform/core/Component.h"

namespace sky {

class AudioListener final : public Component {
    SKY_TYPE(AudioListener)
public:
    static bool pause();
    static void SetPause(bool paused);
};

}  // namespace sky
