#pragma once
// The engine's renderer (module order 50): every frame it simulates the particle systems, then builds the
// frame's draw lists from the scene (renderers visible to each camera, shadow casters, blob-shadow receivers,
// particles, the UI's draw list) and hands them to its backend. The screen size is the engine's. Headless the backend
// is the null one; a front end with a GL context swaps in the GL backend.
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/EngineModule.h"
#include "platform/render/FrameData.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderBackend.h"

namespace sky {

class Engine;
class RenderWorld;
class UiDrawList;

class RenderModule final : public EngineModule {
public:
    struct Stats {
        double buildMs = 0;    // CPU time spent building the last frame's lists
        double drawMs = 0;     // CPU time spent in the backend's Draw (GL submission)
        int visibleItems = 0;  // renderer draws over all cameras
        int drawCalls = 0;     // as the backend counted them
        int triangles = 0;     // of the renderers drawn by the cameras and into the shadow map
        int particles = 0;
        int uiCommands = 0;
    };

    RenderModule();
    ~RenderModule() override;

    // The engine's render module, installed if it has none yet.
    static RenderModule& Of(Engine& engine);

    void SetBackend(std::unique_ptr<RenderBackend> backend);  // null: back to the null backend
    RenderBackend& backend() { return *backend_; }
    bool hasGpu() const { return hasGpu_; }
    // False in the headless program: with no window and no picture to take, no frame is built for nobody (the
    // render step does nothing; DrawNow still draws on request).
    bool drawsFrames = true;
    // Whether the engine's frames are drawn: true for an engine without a renderer (a bare test engine), so
    // what only a picture needs is still kept up there.
    static bool DrawsFrames(const Engine& engine);

    // Work that only a picture needs (screen-space tags placed over the scene, the UI laid out and listed for
    // drawing) is left out while no frame is drawn; a picture drawn on request (a headless screenshot) first
    // runs each step, in increasing order. One step per owner: setting it again replaces it.
    void SetPictureStep(const void* owner, int order, std::function<void()> step);
    void RemovePictureStep(const void* owner);
    void RunPictureSteps();

    // Builds the lists of the frame from the scene as it is now, without drawing.
    void BuildFrame();
    // BuildFrame, then the backend draws it.
    void DrawNow();
    const FrameData& frame() const { return frame_; }

    // The UI's widgets for the frames to come, drawn over the 3D scene (null: none). The list stays the
    // caller's and must outlive its use here (the UI module hands over its own list every frame).
    void SetUiDrawList(const UiDrawList* list) { ui_ = list; }
    const UiDrawList* uiDrawList() const { return ui_; }
    const Stats& stats() const { return stats_; }

    void AfterUpdate(float dt) override;
    void Render() override;
    void SceneUnloading(Scene& scene) override;
    void ScenePrepared() override;

private:
    // How many pixels of the main camera's picture a world box spans, for picking meshes' coarser stand-ins.
    struct SpanScale {
        bool camera = false;                    // false: no main camera
        bool orthographic = false;              // a parallel view
        Mat4 viewProjection{1.0f};              // the main camera's, world to clip space
        Mat4 view{1.0f};                        // its world to view space
        float halfWidth = 0, halfHeight = 0;    // half its viewport, pixels
        float focalPixels = 0;                  // pixels per unit of height at unit depth
        float Pixels(const Bounds& box) const;  // the larger side of the box's rectangle on screen
        // The most pixels across that a round mesh's roundness spans on screen (see RenderModule.cpp).
        float RoundPixels(const Mesh& mesh, const Mat4& model) const;
    };
    SpanScale MainCameraSpanScale() const;
    // Where the main camera sees round meshes from: its position, or for a parallel view the way back along it.
    struct Eye {
        bool camera = false, orthographic = false;
        Vec3 at{0, 0, 0};
        int32_t otherLayers = 0;  // layers other cameras draw, which see a round mesh from elsewhere
    };
    Eye MainCameraEye() const;
    static void TurnHalfToEye(const Eye& eye, const Mat4& inverseModel, DrawItem& d);
    static bool DrawOutline(const Eye& eye, const SpanScale& span, const Mesh& sphere, const Mat4& inverseModel,
                            DrawItem& d);
    static const MeshRenderer::Placement& Place(MeshRenderer& r);
    RenderWorld& world() const;  // the engine's cameras, lights, renderers...
    void CollectItems();
    void SplitIntoChunks(size_t item);
    void CollectCameras();
    void CollectShadow();
    void CollectBlobs();
    void CollectParticles();
    void PrepareSome();

    struct PictureStep {
        const void* owner = nullptr;
        int order = 0;
        std::function<void()> run;
    };

    const UiDrawList* ui_ = nullptr;         // the UI's list, handed over by the UI module
    std::vector<PictureStep> pictureSteps_;  // by order, then as set
    FrameData frame_;
    std::vector<const Camera*> cameraOrder_;  // this frame's cameras by depth
    Stats stats_;
    std::unique_ptr<RenderBackend> backend_;
    bool hasGpu_ = false;
    // What a prepared scene will draw, sent to the GPU a few milliseconds' worth a frame.
    std::vector<std::weak_ptr<Texture>> pendingPictures_;
    std::vector<std::weak_ptr<Material>> pendingMaterials_;
    bool preparing_ = false;
};

}  // namespace sky
