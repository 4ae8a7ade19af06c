#pragma once
// A screen-space name tag that follows a car: a random flag on its own image and a random name in its label,
// placed every frame over the car as the camera sees it, hidden while the car's body is off screen, and put
// away for good once the car is gone. So that a field of tags stays readable on a narrow phone screen, a tag
// is kept inside the screen's sides, fades out with its car's distance, and gives way (fades out) while a
// nearer car's tag covers it: cars one behind the other on the grid would print their names over each other.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderModule.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"

class Flag : public sky::Component {
    SKY_TYPE(Flag)
public:
    // An empty flag or name list is refused at load: the tag would have nothing to show.
    void Awake() override;
    void Start() override;  // RandomFlag
    void OnEnable() override;
    void OnDisable() override;
    // After every other frame step, so the tag sits where the car was drawn. While no frame is drawn
    // (headless) the tag is placed only for a picture taken on request, at the alpha its fades settle at.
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

    // ---- readability ----
    static constexpr float kFadeFrom = 45;      // metres from the camera: a farther car's tag starts to fade...
    static constexpr float kFadeTo = 70;        // ... and is gone from here on
    static constexpr float kEdgeMargin = 12;    // canvas units kept clear between the tag and a screen side
    static constexpr float kFadePerSecond = 6;  // how fast a tag fades in (alpha per second); out at once

    // How opaque the tag is drawn now, 0..1 (its own canvas group's alpha).
    float shownAlpha() const { return alpha_ < 0 ? 0 : alpha_; }

private:
    // The tags of the scene's cars that are on, per engine: each looks for a nearer one that covers it.
    struct Live {
        std::vector<Flag*> tags;
        const sky::RenderModule* renderer = nullptr;  // the engine's, as found when a tag first came on
        bool pictureStep = false;                     // the renderer holds the step placing them for a picture
    };
    // The tag's place on the screen this frame and what covers it, in window pixels.
    struct Footprint {
        sky::Vec2 min{0}, max{0};
        float depth = 0;      // the car's distance in front of the camera
        bool inView = false;  // on the screen and near enough to be read
    };

    // Places the tag over its car as the camera sees it now (its scale, its place, its footprint); false
    // when it was not placed (no car: the tag puts itself away; no camera).
    bool Place();
    // The alpha the tag heads for once placed: by distance, and nothing while out of view or covered.
    float ShownTarget() const;
    // Headless, the tags are placed only for a picture taken on request: the engine's step for it, set once.
    void KeepPictureStep();
    static void PlaceForPicture(sky::Engine& engine);
    void PlaceAt(const sky::Vec3& screen);
    // The tag's width and height as drawn (the flag and the name over it), canvas units.
    sky::Vec2 Extent();
    bool CoveredByANearerTag() const;
    void FadeTo(float target);

    Live* live_ = nullptr;  // the engine's, from the tag's first switch-on
    Footprint footprint_;
    bool canvasOn_ = false;     // the badge's canvas is on, as of the last placement
    bool canvasWasOn_ = false;  // the badge's canvas was on at the placement before
    float alpha_ = -1;          // -1: not drawn yet (the first frame takes its alpha at once)
};
