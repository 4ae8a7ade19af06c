#pragma once
// Keeps a marker (a blob shadow or a highlight) with a car: under or over it at a fixed height from the
// car's centre of mass, turned with the car's heading but keeping its own tilt.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/render/RenderModule.h"

class BlobFollow : public sky::Component {
    SKY_TYPE(BlobFollow)
public:
    // A frame without the marker or the car's centre of mass (its car destroyed) does nothing. While no frame
    // is drawn (headless) the marker is only moved for a picture taken on request.
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

    sky::Ref<sky::GameObject> blob;      // the marker, may be empty
    float heightDiff = 1;                // marker height above the centre of mass, world units
    sky::Ref<sky::Transform> playerCoM;  // the followed car's centre of mass

private:
    // The engine's markers that are on, and whether the renderer holds the step moving them for a picture.
    struct Live {
        std::vector<BlobFollow*> followers;
        const sky::RenderModule* renderer = nullptr;  // the engine's, as found when a marker first came on
        bool pictureStep = false;
    };
    void Follow();
    void KeepPictureStep();

    Live* live_ = nullptr;  // the engine's, from the marker's first switch-on
};
