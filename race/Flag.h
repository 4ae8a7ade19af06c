#pragma once
// A screen-space name tag that follows a car: a random flag on its own image and a random name in its label,
// placed every frame over the car as the camera sees it, hidden while the car's body is off screen, and put
// away for good once the car is gone.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"

class Flag : public sky::Component {
    SKY_TYPE(Flag)
public:
    // An empty flag or name list is refused at load: the tag would have nothing to show.
    void Awake() override;
    void Start() override;  // RandomFlag
    // After every other frame step, so the tag sits where the car was drawn.
    void LateUpdate() override;
    // Draws a flag, then a name, independently and uniformly.
    void RandomFlag();

    sky::Ref<sky::Transform> target;                  // the object the tag follows
    sky::Ref<sky::Text> plText;                       // shows the chosen name
    sky::Vec3 offsite{0, 0, 0};                       // added to the screen position: pixels (x, y), depth (z)
    std::vector<std::shared_ptr<sky::Sprite>> Flags;  // flag images to choose from
    std::vector<std::string> Names;                   // names to choose from
    sky::Ref<sky::Camera> cam;                        // projects the target onto the screen; empty: the main one
    sky::Ref<sky::MeshRenderer> mesh;                 // its visibility shows and hides the tag; may be empty

private:
    void PlaceAt(const sky::Vec3& screen);
};
