#pragma once
// Draws frames with OpenGL 3.3 core or OpenGL ES 3.0 (the context's kind picks the shaders' version line)
// into its own framebuffer: multisampled while drawing, resolved at the end of the frame. The front end
// shows it with PresentTo; screenshots read the resolved picture, so they hold exactly the last frame.
// Needs a current GL context for its whole life.
#include <epoxy/gl.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/RenderBackend.h"
#include "platform/render/gl/GlProgram.h"
#include "platform/render/gl/GlResources.h"

namespace sky::gl {

class GlRenderBackend final : public RenderBackend {
public:
    // How much filtering the pictures get; the GPU's costs, nearly nothing on graphics hardware.
    struct Quality {
        int samples = 4;       // multisampling of the scene (1: none)
        float anisotropy = 8;  // texture filtering along slanted views (1: plain trilinear)
    };
    // Throws std::runtime_error if GL lacks what it needs.
    explicit GlRenderBackend(Quality quality);
    ~GlRenderBackend() override;

    void Draw(const FrameData& frame) override;
    bool ReadPixels(int& width, int& height, std::vector<uint8_t>& rgba, std::string& error) override;
    int drawCalls() const override { return drawCalls_; }
    std::string Describe() const override;
    void Upload(const Texture& texture) override;
    void Prepare(const Material& material) override;
    void Prepared() override;

    // Copies the last frame to the window's framebuffer, scaled to its drawable size.
    void PresentTo(int drawableWidth, int drawableHeight);
    // Makes the backend's GL context current; called before every draw and read (another context, such as
    // a one-off offscreen capture, may have been made current in between).
    void SetMakeCurrent(std::function<void()> makeCurrent) { makeCurrent_ = std::move(makeCurrent); }

private:
    struct Uniforms;
    struct SurfaceProgram;
    struct SkyProgram;
    // What a surface draw needs of the shader; each combination is its own program.
    enum SurfaceFeature : uint32_t {
        kLit = 1,
        kTextured = 2,
        kVertexColors = 4,
        kShadows = 8,
        kSoftShadows = 16,
        kGlossy = 32,
        kFog = 64,
        kShadowRimFade = 128,
        kSurfaceFeatureCombinations = 256
    };
    enum ShadowNeeds : uint8_t { kNeedsLookups = 1, kNeedsRimFade = 2 };
    enum SkyFeature : uint32_t { kPanorama = 1, kSun = 2, kSkyFog = 4, kSkyFeatureCombinations = 8 };
    // Consecutive draws of one mesh (and material) that go out as one instanced call.
    struct Run {
        uint32_t item;   // the first DrawItem: mesh, material and flags of the run
        uint32_t first;  // its first record in the instance buffer
        uint32_t count;  // instances
    };
    enum class RunKey { MeshAndShadowSides, MeshAndLayer, MeshMaterialAndFlags };
    void PrepareInstances(const FrameData& f);
    void MarkShadowReceivers(const FrameData& f);
    void GroupByShadowNeeds(const FrameData& f, std::vector<uint32_t>& list) const;
    void BuildRuns(const FrameData& f, const std::vector<uint32_t>& list, RunKey key, std::vector<Run>& out);
    // shadow: with the shadow pass's positions-only indices.
    void DrawRun(const FrameData& f, const Run& run, bool shadow = false);
    SurfaceProgram& Surface(uint32_t features);  // compiled when first asked for
    SkyProgram& Sky(uint32_t features);          // likewise
    static uint32_t SurfaceFeatures(const Material& m, bool shadows, bool soft, bool rimFade, bool fog);
    void ReleaseCompiler();
    void SetSurfaceFrameUniforms(const SurfaceProgram& p, const FrameData& f, const CameraView& cam, bool shadows);
    void EnsureTargets(int width, int height);
    void EnsureShadowMap(int size);
    void ShadowPass(const FrameData& f);
    void CameraPass(const FrameData& f, size_t cameraIndex);
    void DrawSurfaces(const FrameData& f, const CameraView& cam, const std::vector<Run>& runs, bool blended);
    void DrawBlobs(const FrameData& f, const CameraView& cam);
    void DrawSky(const FrameData& f, const CameraView& cam);
    void DrawParticles(const FrameData& f, const CameraView* cam, bool ui);
    void DrawUi(const FrameData& f);
    // mipmaps: false where a sampler without them is bound over the texture (UI, particles).
    void BindTexture(int unit, const Texture* t, bool mipmaps = true);
    void SetCull(bool on);
    void SetBlend(BlendMode mode);
    void SetFogUniforms(GLint fog, GLint fogColor, const FrameData& f);

    std::unique_ptr<Uniforms> u_;
    std::function<void()> makeCurrent_;
    GLuint instanceBuffer_ = 0;
    size_t instanceCapacity_ = 0;
    std::unique_ptr<GlResources> resources_;
    std::vector<GlInstance> instances_;  // this frame's, every pass
    std::vector<Run> shadowRuns_;
    std::vector<std::vector<Run>> opaqueRuns_, transparentRuns_, blobRuns_;  // per camera / per blob
    std::vector<uint32_t> scratch_;
    std::vector<uint8_t> shadowNeeds_;                       // per item: ShadowNeeds bits (MarkShadowReceivers)
    std::vector<std::unique_ptr<SurfaceProgram>> surfaces_;  // by feature bits
    std::vector<std::unique_ptr<SkyProgram>> skies_;         // by feature bits
    uint32_t surfaceStamp_ = 0;                              // counts surface passes
    bool compiled_ = false;  // programs were compiled since the compiler's data was last let go
    GlProgram shadow_, blob_, particle_, ui_;
    GlProgram present_, copy_;  // the frame to the window: scaled, or texel for pixel
    int samples_ = 4;
    float anisotropy_ = 8;
    int width_ = 0, height_ = 0;
    GLuint msaaFbo_ = 0, msaaColor_ = 0, msaaDepth_ = 0;
    GLuint resolveFbo_ = 0, resolveColor_ = 0, resolveDepth_ = 0;
    GLuint shadowFbo_ = 0, shadowTex_ = 0;
    int shadowSize_ = 0;
    // The shadow map's texels that may hold a caster's depth (x0, y0, x1, y1; all of a new map): a frame
    // clears these and those its own casters cover, and leaves the rest cleared.
    int shadowWritten_[4] = {0, 0, 0, 0};
    GLuint emptyVao_ = 0;
    GLuint particleVao_ = 0, particleQuad_ = 0, particleInstances_ = 0;
    size_t particleCapacity_ = 0;
    GLuint uiVao_ = 0, uiVbo_ = 0, uiIbo_ = 0;
    size_t uiVertexCapacity_ = 0, uiIndexCapacity_ = 0;
    GLuint clampSampler_ = 0;
    std::shared_ptr<Texture> softDot_;
    bool haveFrame_ = false;
    int drawCalls_ = 0;
    // State cache: skips redundant GL calls in the per-item loop.
    int cull_ = -1;
    int blend_ = -1;
};

}  // namespace sky::gl
