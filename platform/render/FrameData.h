#pragma once
// One frame as the render module hands it to a backend: what to draw, from which cameras, under which sun,
// fog and sky, plus the particles and the UI. Built on the CPU every frame (headless too) into vectors that
// keep their capacity, so a steady scene allocates nothing.
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Bounds.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Texture.h"

namespace sky {

class UiDrawList;

struct DrawItem {
    const Mesh* mesh = nullptr;
    // The mesh's triangles drawn: indices firstIndex .. firstIndex + indexCount (a chunk of a large mesh);
    // indexCount 0: all of them.
    uint32_t firstIndex = 0, indexCount = 0;
    const Material* material = nullptr;
    Mat4 model{1.0f};      // local to world
    Bounds bounds;         // world box (of the chunk drawn)
    int32_t layerBit = 1;  // 1 << the object's layer
    bool castShadows = true;
    // Both faces go into the shadow map (a two-sided caster or material); otherwise those facing the sun alone,
    // as the camera sees the front faces alone: a closed mesh casts the same shadow from half its triangles.
    bool twoSidedShadows = false;
    bool receiveShadows = true;
    bool shadowsOnly = false;  // casts a shadow but is not drawn
};

struct CameraView {
    Mat4 view{1.0f}, projection{1.0f}, viewProjection{1.0f};
    Vec3 position{0, 0, 0};
    int x = 0, y = 0, width = 1, height = 1;  // viewport, pixels from the bottom-left
    Camera::ClearFlags clearFlags = Camera::ClearFlags::Skybox;
    Color background;
    int32_t cullingMask = -1;
    std::vector<uint32_t> opaque;       // indices into FrameData::items, sorted by material then mesh
    std::vector<uint32_t> transparent;  // sorted far to near
};

struct ShadowView {
    bool enabled = false;
    Mat4 lightViewProjection{1.0f};  // world to the shadow map's clip space
    Vec3 center{0, 0, 0};            // middle of the shadowed region
    float radius = 1;                // its radius, world units
    float strength = 0.75f;
    float bias = 0.05f;       // world units
    float normalBias = 0.4f;  // shadow-map texels
    bool soft = true;
    int resolution = 2048;          // shadow-map texels per side (RenderSettings::shadowResolution)
    std::vector<uint32_t> casters;  // indices into FrameData::items
};

struct SunLight {
    bool present = false;
    Vec3 direction{0, -1, 0};  // the way the light travels
    Color color{1, 1, 1, 1};   // colour x intensity
};

struct BlobItem {
    Mat4 worldToProjector{1.0f};
    Bounds bounds;  // the world box the projection covers
    float nearClip = 0.1f, farClip = 4, opacity = 0.6f;
    const Texture* texture = nullptr;
    std::vector<uint32_t> receivers;  // indices into FrameData::items
};

struct ParticleInstance {
    Vec3 position;  // world units, or screen pixels for UI batches
    float size;     // full width of the billboard
    Color color;
    float rotation;  // degrees
    Vec3 velocity;   // units per second, in the same space as position (stretched billboards)
};

struct ParticleBatch {
    const Material* material = nullptr;  // null: the default soft dot
    uint32_t first = 0, count = 0;       // into FrameData::particles
    bool ui = false;                     // screen pixels, drawn over the UI
    int32_t layerBit = 1;
    float lengthScale = 0;  // > 0 or speedScale > 0: stretched along the motion
    float speedScale = 0;
};

struct FrameData {
    int width = 1, height = 1;  // the screen, pixels
    std::vector<DrawItem> items;
    std::vector<CameraView> cameras;  // in draw order (camera depth)
    size_t cameraCount = 0;           // cameras[0 .. cameraCount) are this frame's
    SunLight sun;
    ShadowView shadow;
    Color ambientSky, ambientEquator, ambientGround;
    bool fog = false;
    Color fogColor;
    float fogStart = 0, fogEnd = 1;
    const Material* sky = nullptr;
    std::vector<BlobItem> blobs;
    size_t blobCount = 0;
    std::vector<ParticleInstance> particles;
    std::vector<ParticleBatch> particleBatches;
    const UiDrawList* ui = nullptr;
};

}  // namespace sky
