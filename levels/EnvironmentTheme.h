#pragma once
// One visual theme: the scenery spawned into the level, the road's texture and side colour, the sky and the
// fog. Authored in the environment manager's list.
#include <memory>
#include <string>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Register.h"
#include "platform/core/Template.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/Texture.h"
#include "platform/ui/Sprite.h"

struct EnvironmentTheme {
    SKY_RECORD(EnvironmentTheme)
    std::string themeName;                          // authored label; read by no logic
    std::shared_ptr<sky::Sprite> themeIcon;         // shown by the theme progress display
    sky::Ref<sky::Transform> themeContainer;        // parent of the scenery; the level's holder replaces it
    sky::TemplateRef environmentPrefab;             // the scenery, spawned once per level preparation
    std::shared_ptr<sky::Texture> roadTexture;      // main texture of the shared road-surface material
    sky::Color roadSideColor{1, 1, 1, 1};           // "_Color" of the shared road-side material
    std::shared_ptr<sky::Material> skyBoxMaterial;  // the scene's sky
    sky::Color fogColor{0.62f, 0.74f, 0.86f, 1};    // what distant surfaces fade into
    float fogStartDistance = 30;                    // world units from the camera where fog begins
    float fogEndDistance = 200;                     // world units where surfaces are fully fogged
};
