#pragma once
// The scene's look: fog, sky, ambient light and the sun. A scene file sets them in its top-level section
// "render" (every key optional):
//   {"fog": true, "fogColor": [r,g,b], "fogStartDistance": 30, "fogEndDistance": 160,
//    "skybox": "materials/Sky.json", "ambientSkyColor": [..], "ambientEquatorColor": [..],
//    "ambientGroundColor": [..], "sun": "Path/To/Sun", "shadowDistance": 80,
//    "shadowResolution": 2048}
// The game changes them at run time (a theme's fog and sky); they last until the next scene load.
#include <memory>
#include <string>

#include "platform/core/Json.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"

namespace sky {

class Engine;

struct RenderSettings {
    // The settings in force (one set per process, like the screen).
    static RenderSettings& Current();
    // Back to the defaults below.
    static void Reset();
    // Applies a scene's "render" section over the defaults; throws DataError naming file and key.
    static void Apply(const Json& section, const std::string& file);
    // The light that shades the scene: `sun` if set and enabled, else the first enabled light; null if none.
    Light* ActiveSun(Engine& engine) const;

    bool fog = false;                                   // linear fog on
    Color fogColor{0.62f, 0.74f, 0.86f, 1};             // what distant surfaces fade into
    float fogStartDistance = 30;                        // world units from the camera where fog begins
    float fogEndDistance = 200;                         // world units where surfaces are fully fogged
    std::shared_ptr<Material> skybox;                   // the sky (shader Sky); null fills with the camera colour
    Color ambientSkyColor{0.55f, 0.62f, 0.75f, 1};      // ambient from above
    Color ambientEquatorColor{0.42f, 0.44f, 0.46f, 1};  // ambient from the horizon
    Color ambientGroundColor{0.22f, 0.20f, 0.18f, 1};   // ambient from below
    Ref<Light> sun;                                     // the sun, when the scene names one
    float shadowDistance = 80;                          // world units in front of the camera that get sun shadows
    int shadowResolution = 2048;                        // texels per side of the sun's shadow map, 256..4096
};

}  // namespace sky
