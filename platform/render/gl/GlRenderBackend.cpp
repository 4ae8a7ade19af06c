#include "platform/render/gl/GlRenderBackend.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/render/UiDrawList.h"
#include "platform/render/gl/GlBackendCommon.h"
#include "platform/render/gl/GlShaderSources.h"

namespace sky::gl {

namespace {

// White everywhere, with the shape held in alpha alone: it falls with the distance from the centre
// as (1 - distance)^1.5. Halfway out that is 0.354, stored as 90; from distance 1 outwards, as in
// the corners, the clamp makes it 0.
std::shared_ptr<Texture> MakeSoftDot() {
    constexpr int n = 64;
    std::vector<uint8_t> px(size_t(n) * n * 4);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // The half pixel samples pixel centres, which keeps the dot symmetric: x = 0 gives
            // -0.984 and x = 63 gives +0.984.
            const float dx = (float(x) + 0.5f) / n * 2 - 1, dy = (float(y) + 0.5f) / n * 2 - 1;
            const float a = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            uint8_t* p = &px[(size_t(y) * n + size_t(x)) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = uint8_t(std::lround(255 * std::pow(a, 1.5f)));
        }
    auto t = std::make_shared<Texture>(n, n, std::move(px));
    t->wrap = Texture::Wrap::Clamp;
    t->filter = Texture::Filter::Bilinear;
    return t;
}

}  // namespace

GlRenderBackend::GlRenderBackend(Quality quality)
    : u_(std::make_unique<Uniforms>()),
      samples_(std::max(1, quality.samples)),
      anisotropy_(std::max(1.0f, quality.anisotropy)) {
    if (epoxy_gl_version() < (epoxy_is_desktop_gl() ? 33 : 30))
        throw std::runtime_error("the renderer needs OpenGL 3.3 or OpenGL ES 3.0");
    GLint maxSamples = 1;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    samples_ = std::min(samples_, std::max(1, int(maxSamples)));

    shadow_.Build("shadow", kShadowVertex, kShadowFragment);
    blob_.Build("blob", kBlobVertex, kBlobFragment);
    particle_.Build("particle", kParticleVertex, kParticleFragment);
    ui_.Build("ui", kUiVertex, kUiFragment);
    present_.Build("present", kPresentVertex, kPresentFragment);
    copy_.Build("present", kPresentVertex, kPresentFragment, "#define SAME_SIZE\n");

    u_->shadow = {shadow_.Uniform("uLightViewProjection")};
    const GlProgram& b = blob_;
    u_->blob = {b.Uniform("uViewProjection"), b.Uniform("uWorldToProjector"), b.Uniform("uClip"),
                b.Uniform("uSpot"),           b.Uniform("uCameraPosition"),   b.Uniform("uFog")};
    const GlProgram& q = particle_;
    u_->particle = {
        q.Uniform("uViewProjection"), q.Uniform("uCameraRight"), q.Uniform("uCameraUp"), q.Uniform("uScreenSpace"),
        q.Uniform("uScreenSize"),     q.Uniform("uMainTex"),     q.Uniform("uColor"),    q.Uniform("uAdditive"),
        q.Uniform("uCameraPosition"), q.Uniform("uFog"),         q.Uniform("uFogColor"), q.Uniform("uStretch")};
    u_->ui = {ui_.Uniform("uScreenSize"), ui_.Uniform("uMainTex")};

    // Texture units never change: 0 the main texture, 1 the shadow map.
    surfaces_.resize(kSurfaceFeatureCombinations);
    // The surface programs that every lit scene uses are compiled now rather than in the first frames.
    for (uint32_t features : {kLit | kFog, kLit | kFog | kShadows | kSoftShadows, kLit | kTextured | kFog,
                              kLit | kTextured | kFog | kShadows | kSoftShadows})
        Surface(features);
    skies_.resize(kSkyFeatureCombinations);
    Sky(kSun | kSkyFog);
    Sky(kSkyFog);  // the sky away from the sun
    glUseProgram(blob_.id());
    glUniform1i(u_->blob.spot, 0);
    glUseProgram(particle_.id());
    glUniform1i(u_->particle.mainTex, 0);
    glUseProgram(ui_.id());
    glUniform1i(u_->ui.mainTex, 0);
    for (const GlProgram* p : {&present_, &copy_}) {
        glUseProgram(p->id());
        glUniform1i(p->Uniform("uFrame"), 0);
    }
    glUseProgram(0);

    glGenVertexArrays(1, &emptyVao_);
    glGenBuffers(1, &instanceBuffer_);
    resources_ = std::make_unique<GlResources>(instanceBuffer_, anisotropy_);

    // Particles: a unit quad plus one instance record per particle.
    glGenVertexArrays(1, &particleVao_);
    glGenBuffers(1, &particleQuad_);
    glGenBuffers(1, &particleInstances_);
    glBindVertexArray(particleVao_);
    const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
    glBindBuffer(GL_ARRAY_BUFFER, particleQuad_);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, particleInstances_);
    const GLsizei stride = sizeof(ParticleInstance);
    static_assert(sizeof(ParticleInstance) == 48);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(ParticleInstance, position)));
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ParticleInstance, color)));
    glVertexAttribDivisor(2, 1);
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(ParticleInstance, rotation)));
    glVertexAttribDivisor(3, 1);
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(ParticleInstance, velocity)));
    glVertexAttribDivisor(4, 1);

    // UI: the draw list's vertices as they are.
    glGenVertexArrays(1, &uiVao_);
    glGenBuffers(1, &uiVbo_);
    glGenBuffers(1, &uiIbo_);
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo_);
    const GLsizei uiStride = sizeof(UiVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, uiStride, reinterpret_cast<void*>(offsetof(UiVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, uiStride, reinterpret_cast<void*>(offsetof(UiVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, uiStride, reinterpret_cast<void*>(offsetof(UiVertex, color)));
    glBindVertexArray(0);

    glGenSamplers(1, &clampSampler_);
    glSamplerParameteri(clampSampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glSamplerParameteri(clampSampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(clampSampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(clampSampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    softDot_ = MakeSoftDot();
    compiled_ = true;
    ReleaseCompiler();
}

// GL ignores the name 0 in these calls, so targets that were not created, such as the multisampled
// ones at one sample, need no test.
GlRenderBackend::~GlRenderBackend() {
    const GLuint fbos[] = {msaaFbo_, resolveFbo_, shadowFbo_};
    glDeleteFramebuffers(3, fbos);
    const GLuint rbs[] = {msaaColor_, msaaDepth_, resolveDepth_};
    glDeleteRenderbuffers(3, rbs);
    const GLuint textures[] = {resolveColor_, shadowTex_};
    glDeleteTextures(2, textures);
    const GLuint vaos[] = {emptyVao_, particleVao_, uiVao_};
    glDeleteVertexArrays(3, vaos);
    // Releases the mesh vertex arrays and textures while the context is still in use, and before
    // the instance buffer that those arrays refer to.
    resources_.reset();
    const GLuint buffers[] = {particleQuad_, particleInstances_, uiVbo_, uiIbo_, instanceBuffer_};
    glDeleteBuffers(5, buffers);
    glDeleteSamplers(1, &clampSampler_);
}

std::string GlRenderBackend::Describe() const {
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return std::string(renderer ? renderer : "?") + ", " + (version ? version : "?") + ", " + std::to_string(samples_) +
           "x MSAA, " + std::to_string(int(anisotropy_)) + "x anisotropic";
}

GlRenderBackend::SurfaceProgram& GlRenderBackend::Surface(uint32_t features) {
    std::unique_ptr<SurfaceProgram>& slot = surfaces_[features % kSurfaceFeatureCombinations];
    if (slot) return *slot;
    static const std::pair<SurfaceFeature, const char*> kDefines[] = {{kLit, "LIT"},
                                                                      {kTextured, "TEXTURED"},
                                                                      {kVertexColors, "VERTEX_COLORS"},
                                                                      {kShadows, "SHADOWS"},
                                                                      {kSoftShadows, "SOFT_SHADOWS"},
                                                                      {kGlossy, "GLOSSY"},
                                                                      {kFog, "FOG"},
                                                                      {kShadowRimFade, "SHADOW_RIM_FADE"}};
    std::string defines;
    for (const auto& [bit, name] : kDefines)
        if (features & bit) defines += std::string("#define ") + name + "\n";
    auto p = std::make_unique<SurfaceProgram>();
    p->program.Build("surface", kSurfaceVertex, kSurfaceFragment, defines);
    const GlProgram& g = p->program;
    p->u = {g.Uniform("uViewProjection"),  g.Uniform("uTexST"),          g.Uniform("uMainTex"),
            g.Uniform("uShadowMap"),       g.Uniform("uColor"),          g.Uniform("uEmission"),
            g.Uniform("uGlossiness"),      g.Uniform("uSunDirection"),   g.Uniform("uSunColor"),
            g.Uniform("uAmbientSky"),      g.Uniform("uAmbientEquator"), g.Uniform("uAmbientGround"),
            g.Uniform("uShadowMatrix"),    g.Uniform("uShadowParams"),   g.Uniform("uShadowSphere"),
            g.Uniform("uShadowDepthBias"), g.Uniform("uCameraPosition"), g.Uniform("uFog"),
            g.Uniform("uFogColor")};
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    glUseProgram(g.id());
    glUniform1i(p->u.mainTex, 0);
    glUniform1i(p->u.shadowMap, 1);
    glUseProgram(GLuint(current));
    slot = std::move(p);
    compiled_ = true;
    return *slot;
}

GlRenderBackend::SkyProgram& GlRenderBackend::Sky(uint32_t features) {
    std::unique_ptr<SkyProgram>& slot = skies_[features % kSkyFeatureCombinations];
    if (slot) return *slot;
    std::string defines;
    if (features & kPanorama) defines += "#define PANORAMA\n";
    if (features & kSun) defines += "#define SUN\n";
    if (features & kSkyFog) defines += "#define FOG\n";
    auto p = std::make_unique<SkyProgram>();
    p->program.Build("sky", kSkyVertex, kSkyFragment, defines);
    const GlProgram& k = p->program;
    p->u = {k.Uniform("uInverseViewProjection"),
            k.Uniform("uCameraPosition"),
            k.Uniform("uSkyColor"),
            k.Uniform("uHorizonColor"),
            k.Uniform("uGroundColor"),
            k.Uniform("uSunColor"),
            k.Uniform("uSunDirection"),
            k.Uniform("uSunDisc"),
            k.Uniform("uMainTex"),
            k.Uniform("uTint"),
            k.Uniform("uFogColor")};
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    glUseProgram(k.id());
    glUniform1i(p->u.mainTex, 0);
    glUseProgram(GLuint(current));
    slot = std::move(p);
    compiled_ = true;
    return *slot;
}

uint32_t GlRenderBackend::SurfaceFeatures(const Material& m, bool shadows, bool soft, bool rimFade, bool fog) {
    const bool lit = m.shader == ShaderKind::Lit;
    const Texture* tex = m.mainTexture.get();
    uint32_t features = 0;
    if (lit) features |= kLit;
    if (tex && tex->width() > 0 && tex->height() > 0) features |= kTextured;
    if (m.vertexColors) features |= kVertexColors;
    if (lit && shadows) features |= kShadows | (soft ? uint32_t(kSoftShadows) : 0u);
    if (lit && shadows && rimFade) features |= kShadowRimFade;
    if (lit && m.glossiness > 0) features |= kGlossy;
    if (fog) features |= kFog;
    return features;
}

// Mesa keeps its shader compiler's built-in functions (some 7 MB) from the first compile on: they are let go
// after each batch of compiles (start-up, a scene's preparation, a frame that met a new material) and made
// again, in about 10 ms, by the next compile. After a scene's preparation there seldom is one.
void GlRenderBackend::ReleaseCompiler() {
    if (!compiled_) return;
    glReleaseShaderCompiler();
    compiled_ = false;
}

// A material's program as the scenes draw it: in fog under a sun, lit ones on shadow receivers with soft
// shadows away from the shadowed region's rim (the programs compiled at start-up make the same guess);
// another combination is compiled when drawn.
void GlRenderBackend::Prepare(const Material& material) {
    if (material.shader == ShaderKind::Particle) return;
    if (makeCurrent_) makeCurrent_();
    if (material.shader == ShaderKind::Sky) {
        const bool sun = material.GetFloat("_SunSize", 0.035f) > 0;
        Sky((material.mainTexture ? uint32_t(kPanorama) : 0u) | (sun ? uint32_t(kSun) : 0u) | kSkyFog);
        return;
    }
    Surface(SurfaceFeatures(material, true, true, false, true));
}

void GlRenderBackend::Prepared() {
    if (makeCurrent_) makeCurrent_();
    ReleaseCompiler();
}

void GlRenderBackend::EnsureTargets(int width, int height) {
    if (width == width_ && height == height_ && resolveFbo_) return;
    width_ = width;
    height_ = height;
    if (!resolveFbo_) {
        glGenFramebuffers(1, &resolveFbo_);
        glGenTextures(1, &resolveColor_);
        glGenRenderbuffers(1, &resolveDepth_);
    }
    glBindTexture(GL_TEXTURE_2D, resolveColor_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindRenderbuffer(GL_RENDERBUFFER, resolveDepth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, resolveColor_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, resolveDepth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        throw std::runtime_error("the frame target cannot be created");
    if (samples_ > 1) {
        if (!msaaFbo_) {
            glGenFramebuffers(1, &msaaFbo_);
            glGenRenderbuffers(1, &msaaColor_);
            glGenRenderbuffers(1, &msaaDepth_);
        }
        glBindRenderbuffer(GL_RENDERBUFFER, msaaColor_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_RGBA8, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, msaaDepth_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_DEPTH_COMPONENT24, width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColor_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msaaDepth_);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            throw std::runtime_error("the multisampled frame target cannot be created");
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlRenderBackend::EnsureShadowMap(int size) {
    if (shadowSize_ == size && shadowFbo_) return;
    shadowSize_ = size;
    if (!shadowFbo_) {
        glGenFramebuffers(1, &shadowFbo_);
        glGenTextures(1, &shadowTex_);
    }
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    shadowWritten_[0] = shadowWritten_[1] = 0;
    shadowWritten_[2] = shadowWritten_[3] = size;  // a new map holds nothing yet: the first pass clears it all
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        throw std::runtime_error("the shadow map cannot be created");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// cull_ holds 0, 1 or -1 for unknown; -1 matches neither value, so the first call of a frame
// reaches GL. Calling glEnable for culling elsewhere would leave this cache stale.
void GlRenderBackend::SetCull(bool on) {
    if (cull_ == int(on)) return;
    cull_ = int(on);
    if (on) glEnable(GL_CULL_FACE);
    else glDisable(GL_CULL_FACE);
}

void GlRenderBackend::SetBlend(BlendMode mode) {
    if (blend_ == int(mode)) return;
    blend_ = int(mode);
    switch (mode) {
    case BlendMode::Opaque: glDisable(GL_BLEND); break;
    case BlendMode::Transparent:
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        break;
    case BlendMode::Additive:
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        break;
    }
}

void GlRenderBackend::BindTexture(int unit, const Texture* t, bool mipmaps) {
    glActiveTexture(GLenum(GL_TEXTURE0 + unit));
    const Texture& tex = (t && t->width() > 0 && t->height() > 0) ? *t : *Texture::White();
    glBindTexture(GL_TEXTURE_2D, resources_->Texture(tex, mipmaps));
}

void GlRenderBackend::SetFogUniforms(GLint fog, GLint fogColor, const FrameData& f) {
    // Start, end, on or off, and the reciprocal of the span the shaders would otherwise divide by at every pixel.
    glUniform4f(fog, f.fogStart, f.fogEnd, f.fog ? 1.0f : 0.0f, 1 / std::max(f.fogEnd - f.fogStart, 0.001f));
    if (fogColor >= 0) ColorUniform3(fogColor, f.fogColor);
}

void GlRenderBackend::Upload(const Texture& texture) {
    if (makeCurrent_) makeCurrent_();
    resources_->Texture(texture);
}

void GlRenderBackend::Draw(const FrameData& f) {
    if (makeCurrent_) makeCurrent_();
    drawCalls_ = 0;
    cull_ = blend_ = -1;
    EnsureTargets(f.width, f.height);
    glFrontFace(GL_CW);  // the world is left-handed: outward faces wind clockwise on screen
    glCullFace(GL_BACK);
    glDisable(GL_SCISSOR_TEST);
    glBindSampler(0, 0);

    PrepareInstances(f);
    if (f.shadow.enabled && !f.shadow.casters.empty()) ShadowPass(f);

    glBindFramebuffer(GL_FRAMEBUFFER, samples_ > 1 ? msaaFbo_ : resolveFbo_);
    glViewport(0, 0, f.width, f.height);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // A first camera that fills the frame and clears it leaves nothing of this clear: skip a full-screen pass.
    const CameraView* first = f.cameraCount ? &f.cameras[0] : nullptr;
    const bool firstClearsAll =
        first && first->x <= 0 && first->y <= 0 && first->x + first->width >= f.width &&
        first->y + first->height >= f.height &&
        (first->clearFlags == Camera::ClearFlags::Skybox || first->clearFlags == Camera::ClearFlags::SolidColor);
    glClearDepthf(1);
    if (!firstClearsAll) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    for (size_t c = 0; c < f.cameraCount; ++c)
        CameraPass(f, c);

    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, f.width, f.height);
    DrawUi(f);
    DrawParticles(f, nullptr, true);

    if (samples_ > 1) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
        glBlitFramebuffer(0, 0, f.width, f.height, 0, 0, f.width, f.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindVertexArray(0);
    glUseProgram(0);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glBindSampler(0, 0);
    glActiveTexture(GL_TEXTURE0);
    resources_->EndFrame();
    ReleaseCompiler();
    haveFrame_ = true;
}

bool GlRenderBackend::ReadPixels(int& width, int& height, std::vector<uint8_t>& rgba, std::string& error) {
    if (!haveFrame_) {
        error = "no frame has been drawn yet";
        return false;
    }
    if (makeCurrent_) makeCurrent_();
    while (glGetError() != GL_NO_ERROR) {}
    width = width_;
    height = height_;
    std::vector<uint8_t> bottomUp(size_t(width) * size_t(height) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    if (glGetError() != GL_NO_ERROR) {
        error = "reading the frame back failed";
        return false;
    }
    rgba.resize(bottomUp.size());
    const size_t row = size_t(width) * 4;
    for (int y = 0; y < height; ++y)
        std::copy_n(&bottomUp[size_t(height - 1 - y) * row], row, &rgba[size_t(y) * row]);
    for (size_t i = 3; i < rgba.size(); i += 4)
        rgba[i] = 255;  // the picture is opaque
    return true;
}

void GlRenderBackend::PresentTo(int drawableWidth, int drawableHeight) {
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glViewport(0, 0, drawableWidth, drawableHeight);
    if (!haveFrame_) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        return;
    }
    // Drawn, not blitted: a software rasterizer builds its blit shaders anew in every process (some 35 ms
    // of the first frame on llvmpipe), while this program comes from the shader cache with the others.
    // The draw covers the whole window, so nothing is cleared first. At the same size each pixel fetches its
    // texel (on llvmpipe the copy then costs the rasterizer threads some half of what filtered lookups and a
    // clear did); scaled, each pixel blends its nearest texels.
    const bool sameSize = drawableWidth == width_ && drawableHeight == height_;
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glUseProgram(sameSize ? copy_.id() : present_.id());
    glActiveTexture(GL_TEXTURE0);
    glBindSampler(0, 0);
    glBindTexture(GL_TEXTURE_2D, resolveColor_);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindTexture(GL_TEXTURE_2D, 0);  // the next frame draws into it
    glBindVertexArray(0);
    glUseProgram(0);
}

}  // namespace sky::gl
