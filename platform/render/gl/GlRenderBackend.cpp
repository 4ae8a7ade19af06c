#include "platform/render/gl/GlRenderBackend.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/type_ptr.hpp>
#include <stdexcept>

#include "platform/render/gl/GlShaderSources.h"
#include "platform/ui/UiDrawList.h"

namespace sky::gl {

struct GlRenderBackend::Uniforms {
    struct Surface {
        GLint viewProjection, texST, mainTex, shadowMap, color, emission, flags, sunDirection,
            sunColor, ambientSky, ambientEquator, ambientGround, shadowMatrix, shadowParams, shadowSphere,
            shadowDepthBias, cameraPosition, fog, fogColor;
    } surface;
    struct Shadow {
        GLint lightViewProjection;
    } shadow;
    struct Sky {
        GLint inverseViewProjection, cameraPosition, skyColor, horizonColor, groundColor, sunColor, sunDirection,
            sunSize, useTexture, mainTex, tint, fog, fogColor;
    } sky;
    struct Blob {
        GLint viewProjection, worldToProjector, clip, spot, cameraPosition, fog;
    } blob;
    struct Particle {
        GLint viewProjection, cameraRight, cameraUp, screenSpace, screenSize, mainTex, color, additive,
            cameraPosition, fog, fogColor, stretch;
    } particle;
    struct Ui {
        GLint screenSize, mainTex;
    } ui;
};

namespace {

void Vec3Uniform(GLint loc, const Vec3& v) { glUniform3f(loc, v.x, v.y, v.z); }
void ColorUniform3(GLint loc, const Color& c) { glUniform3f(loc, c.r, c.g, c.b); }
void ColorUniform4(GLint loc, const Color& c) { glUniform4f(loc, c.r, c.g, c.b, c.a); }
void MatUniform(GLint loc, const Mat4& m) { glUniformMatrix4fv(loc, 1, GL_FALSE, glm::value_ptr(m)); }

// The pixels (within the camera's viewport) that a world box covers; false when it is off screen.
bool ScreenRect(const CameraView& cam, const Bounds& box, int& x0, int& y0, int& x1, int& y1) {
    Vec2 lo(1e9f), hi(-1e9f);
    for (int i = 0; i < 8; ++i) {
        const Vec3 corner = box.center + box.extents * Vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
        const Vec4 clip = cam.viewProjection * Vec4(corner, 1);
        if (clip.w <= 1e-4f) {  // behind the camera: the box may reach anywhere on screen
            lo = Vec2(-1);
            hi = Vec2(1);
            break;
        }
        const Vec2 ndc = Vec2(clip) / clip.w;
        lo = glm::min(lo, ndc);
        hi = glm::max(hi, ndc);
    }
    lo = glm::max(lo, Vec2(-1));
    hi = glm::min(hi, Vec2(1));
    if (lo.x >= hi.x || lo.y >= hi.y) return false;
    x0 = cam.x + int(std::floor((lo.x * 0.5f + 0.5f) * float(cam.width))) - 1;
    y0 = cam.y + int(std::floor((lo.y * 0.5f + 0.5f) * float(cam.height))) - 1;
    x1 = cam.x + int(std::ceil((hi.x * 0.5f + 0.5f) * float(cam.width))) + 1;
    y1 = cam.y + int(std::ceil((hi.y * 0.5f + 0.5f) * float(cam.height))) + 1;
    x0 = std::max(x0, cam.x), y0 = std::max(y0, cam.y);
    x1 = std::min(x1, cam.x + cam.width), y1 = std::min(y1, cam.y + cam.height);
    return x1 > x0 && y1 > y0;
}

// Maps clip space (-1..1) to texture space (0..1), depth included.
const Mat4 kClipToTexture = Mat4(0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0, 0.5f, 0.5f, 0.5f, 1);

std::shared_ptr<Texture> MakeSoftDot() {
    constexpr int n = 64;
    std::vector<uint8_t> px(size_t(n) * n * 4);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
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

GlRenderBackend::GlRenderBackend(int samples) : u_(std::make_unique<Uniforms>()), samples_(std::max(1, samples)) {
    if (epoxy_gl_version() < (epoxy_is_desktop_gl() ? 33 : 30))
        throw std::runtime_error("the renderer needs OpenGL 3.3 or OpenGL ES 3.0");
    GLint maxSamples = 1;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    samples_ = std::min(samples_, std::max(1, int(maxSamples)));

    surface_.Build("surface", kSurfaceVertex, kSurfaceFragment);
    shadow_.Build("shadow", kShadowVertex, kShadowFragment);
    sky_.Build("sky", kSkyVertex, kSkyFragment);
    blob_.Build("blob", kBlobVertex, kBlobFragment);
    particle_.Build("particle", kParticleVertex, kParticleFragment);
    ui_.Build("ui", kUiVertex, kUiFragment);

    auto& s = u_->surface;
    const GlProgram& p = surface_;
    s = {p.Uniform("uViewProjection"),
         p.Uniform("uTexST"),          p.Uniform("uMainTex"),        p.Uniform("uShadowMap"),
         p.Uniform("uColor"),          p.Uniform("uEmission"),       p.Uniform("uFlags"),
         p.Uniform("uSunDirection"),   p.Uniform("uSunColor"),       p.Uniform("uAmbientSky"),
         p.Uniform("uAmbientEquator"), p.Uniform("uAmbientGround"),  p.Uniform("uShadowMatrix"),
         p.Uniform("uShadowParams"),   p.Uniform("uShadowSphere"),   p.Uniform("uShadowDepthBias"),
         p.Uniform("uCameraPosition"), p.Uniform("uFog"),            p.Uniform("uFogColor")};
    u_->shadow = {shadow_.Uniform("uLightViewProjection")};
    const GlProgram& k = sky_;
    u_->sky = {k.Uniform("uInverseViewProjection"), k.Uniform("uCameraPosition"), k.Uniform("uSkyColor"),
               k.Uniform("uHorizonColor"),          k.Uniform("uGroundColor"),    k.Uniform("uSunColor"),
               k.Uniform("uSunDirection"),          k.Uniform("uSunSize"),        k.Uniform("uUseTexture"),
               k.Uniform("uMainTex"),               k.Uniform("uTint"),           k.Uniform("uFog"),
               k.Uniform("uFogColor")};
    const GlProgram& b = blob_;
    u_->blob = {b.Uniform("uViewProjection"), b.Uniform("uWorldToProjector"),
                b.Uniform("uClip"),  b.Uniform("uSpot"),           b.Uniform("uCameraPosition"),
                b.Uniform("uFog")};
    const GlProgram& q = particle_;
    u_->particle = {q.Uniform("uViewProjection"), q.Uniform("uCameraRight"),    q.Uniform("uCameraUp"),
                    q.Uniform("uScreenSpace"),    q.Uniform("uScreenSize"),     q.Uniform("uMainTex"),
                    q.Uniform("uColor"),          q.Uniform("uAdditive"),       q.Uniform("uCameraPosition"),
                    q.Uniform("uFog"),            q.Uniform("uFogColor"),       q.Uniform("uStretch")};
    u_->ui = {ui_.Uniform("uScreenSize"), ui_.Uniform("uMainTex")};

    // Texture units never change: 0 the main texture, 1 the shadow map.
    glUseProgram(surface_.id());
    glUniform1i(s.mainTex, 0);
    glUniform1i(s.shadowMap, 1);
    glUseProgram(sky_.id());
    glUniform1i(u_->sky.mainTex, 0);
    glUseProgram(blob_.id());
    glUniform1i(u_->blob.spot, 0);
    glUseProgram(particle_.id());
    glUniform1i(u_->particle.mainTex, 0);
    glUseProgram(ui_.id());
    glUniform1i(u_->ui.mainTex, 0);
    glUseProgram(0);

    glGenVertexArrays(1, &emptyVao_);
    glGenBuffers(1, &instanceBuffer_);
    resources_ = std::make_unique<GlResources>(instanceBuffer_);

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
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ParticleInstance, position)));
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ParticleInstance, color)));
    glVertexAttribDivisor(2, 1);
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ParticleInstance, rotation)));
    glVertexAttribDivisor(3, 1);
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ParticleInstance, velocity)));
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
}

GlRenderBackend::~GlRenderBackend() {
    const GLuint fbos[] = {msaaFbo_, resolveFbo_, shadowFbo_};
    glDeleteFramebuffers(3, fbos);
    const GLuint rbs[] = {msaaColor_, msaaDepth_, resolveDepth_};
    glDeleteRenderbuffers(3, rbs);
    const GLuint textures[] = {resolveColor_, shadowTex_};
    glDeleteTextures(2, textures);
    const GLuint vaos[] = {emptyVao_, particleVao_, uiVao_};
    glDeleteVertexArrays(3, vaos);
    resources_.reset();
    const GLuint buffers[] = {particleQuad_, particleInstances_, uiVbo_, uiIbo_, instanceBuffer_};
    glDeleteBuffers(5, buffers);
    glDeleteSamplers(1, &clampSampler_);
}

std::string GlRenderBackend::Describe() const {
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return std::string(renderer ? renderer : "?") + ", " + (version ? version : "?") + ", " +
           std::to_string(samples_) + "x MSAA";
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
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        throw std::runtime_error("the shadow map cannot be created");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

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
    case BlendMode::Opaque:
        glDisable(GL_BLEND);
        break;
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

void GlRenderBackend::BindTexture(int unit, const Texture* t) {
    glActiveTexture(GLenum(GL_TEXTURE0 + unit));
    const Texture& tex = (t && t->width() > 0 && t->height() > 0) ? *t : *Texture::White();
    glBindTexture(GL_TEXTURE_2D, resources_->Texture(tex));
}

void GlRenderBackend::SetFogUniforms(GLint fog, GLint fogColor, const FrameData& f) {
    glUniform4f(fog, f.fogStart, f.fogEnd, f.fog ? 1.0f : 0.0f, 0);
    if (fogColor >= 0) ColorUniform3(fogColor, f.fogColor);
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
    glClearColor(0, 0, 0, 1);
    glClearDepthf(1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (size_t c = 0; c < f.cameraCount; ++c) CameraPass(f, c);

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
    haveFrame_ = true;
}

void GlRenderBackend::PrepareInstances(const FrameData& f) {
    instances_.clear();
    // Shadow casters and blob receivers need not keep their order: group them by mesh.
    scratch_.assign(f.shadow.casters.begin(), f.shadow.casters.end());
    auto byMesh = [&f](uint32_t a, uint32_t b) {
        return std::make_pair(f.items[a].mesh->id(), f.items[a].layerBit) <
               std::make_pair(f.items[b].mesh->id(), f.items[b].layerBit);
    };
    std::sort(scratch_.begin(), scratch_.end(), byMesh);
    BuildRuns(f, scratch_, RunKey::Mesh, shadowRuns_);
    if (opaqueRuns_.size() < f.cameraCount) {
        opaqueRuns_.resize(f.cameraCount);
        transparentRuns_.resize(f.cameraCount);
    }
    for (size_t c = 0; c < f.cameraCount; ++c) {
        BuildRuns(f, f.cameras[c].opaque, RunKey::MeshMaterialAndFlags, opaqueRuns_[c]);
        BuildRuns(f, f.cameras[c].transparent, RunKey::MeshMaterialAndFlags, transparentRuns_[c]);
    }
    if (blobRuns_.size() < f.blobCount) blobRuns_.resize(f.blobCount);
    for (size_t k = 0; k < f.blobCount; ++k) {
        scratch_.assign(f.blobs[k].receivers.begin(), f.blobs[k].receivers.end());
        std::sort(scratch_.begin(), scratch_.end(), byMesh);
        BuildRuns(f, scratch_, RunKey::MeshAndLayer, blobRuns_[k]);
    }
    if (instances_.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    // Fresh storage every frame (orphaning): the driver need not wait for the last frame's draws.
    instanceCapacity_ = std::max(instances_.size(), instanceCapacity_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceCapacity_ * sizeof(GlInstance)), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(instances_.size() * sizeof(GlInstance)), instances_.data());
}

void GlRenderBackend::BuildRuns(const FrameData& f, const std::vector<uint32_t>& list, RunKey key,
                                std::vector<Run>& out) {
    out.clear();
    for (uint32_t i : list) {
        const DrawItem& d = f.items[i];
        bool joins = false;
        if (!out.empty()) {
            const DrawItem& r = f.items[out.back().item];
            joins = r.mesh == d.mesh;
            if (key != RunKey::Mesh) joins = joins && r.layerBit == d.layerBit;
            if (key == RunKey::MeshMaterialAndFlags)
                joins = joins && r.material == d.material && r.receiveShadows == d.receiveShadows;
        }
        if (joins) ++out.back().count;
        else out.push_back({i, uint32_t(instances_.size()), 1});
        GlInstance& g = instances_.emplace_back();
        std::copy_n(glm::value_ptr(d.model), 16, g.model);
        const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(d.model)));
        std::copy_n(glm::value_ptr(normal), 9, g.normalMatrix);
    }
}

void GlRenderBackend::DrawRun(const FrameData& f, const Run& run) {
    const GlMesh& m = resources_->Mesh(*f.items[run.item].mesh);
    if (m.indexCount == 0) return;
    glBindVertexArray(m.vao);
    resources_->PointInstances(run.first);
    glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr, GLsizei(run.count));
    ++drawCalls_;
}

void GlRenderBackend::ShadowPass(const FrameData& f) {
    EnsureShadowMap(f.shadow.resolution);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, shadowSize_, shadowSize_);
    glDepthMask(GL_TRUE);
    glClearDepthf(1);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Both faces: thin and open meshes (planes, road strips) still cast; the offset keeps surfaces from
    // shadowing themselves.
    SetCull(false);
    SetBlend(BlendMode::Opaque);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    glUseProgram(shadow_.id());
    MatUniform(u_->shadow.lightViewProjection, f.shadow.lightViewProjection);
    for (const Run& run : shadowRuns_) DrawRun(f, run);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, samples_ > 1 ? msaaFbo_ : resolveFbo_);
}

void GlRenderBackend::CameraPass(const FrameData& f, size_t cameraIndex) {
    const CameraView& cam = f.cameras[cameraIndex];
    glViewport(cam.x, cam.y, cam.width, cam.height);
    glScissor(cam.x, cam.y, cam.width, cam.height);
    glEnable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    GLbitfield clear = 0;
    if (cam.clearFlags == Camera::ClearFlags::Skybox || cam.clearFlags == Camera::ClearFlags::SolidColor) {
        const Color bg = cam.clearFlags == Camera::ClearFlags::Skybox && f.fog ? f.fogColor : cam.background;
        glClearColor(bg.r, bg.g, bg.b, 1);
        clear |= GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
    } else if (cam.clearFlags == Camera::ClearFlags::DepthOnly) {
        clear |= GL_DEPTH_BUFFER_BIT;
    }
    if (clear) glClear(clear);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);

    DrawSurfaces(f, cam, opaqueRuns_[cameraIndex], false);
    DrawBlobs(f, cam);
    if (cam.clearFlags == Camera::ClearFlags::Skybox && f.sky) DrawSky(f, cam);
    DrawSurfaces(f, cam, transparentRuns_[cameraIndex], true);
    DrawParticles(f, &cam, false);
    glDepthMask(GL_TRUE);
}

void GlRenderBackend::DrawSurfaces(const FrameData& f, const CameraView& cam, const std::vector<Run>& runs,
                                   bool blended) {
    if (runs.empty()) return;
    const auto& s = u_->surface;
    glUseProgram(surface_.id());
    MatUniform(s.viewProjection, cam.viewProjection);
    Vec3Uniform(s.cameraPosition, cam.position);
    SetFogUniforms(s.fog, s.fogColor, f);
    Vec3Uniform(s.sunDirection, f.sun.direction);
    const Color sunColor = f.sun.present ? f.sun.color : Color{0, 0, 0, 1};
    ColorUniform3(s.sunColor, sunColor);
    ColorUniform3(s.ambientSky, f.ambientSky);
    ColorUniform3(s.ambientEquator, f.ambientEquator);
    ColorUniform3(s.ambientGround, f.ambientGround);
    const bool shadows = f.shadow.enabled && shadowTex_ && !f.shadow.casters.empty();
    if (shadows) {
        const float texelWorld = 2 * f.shadow.radius / float(f.shadow.resolution);
        const float depthRange = 2 * f.shadow.radius + 60;
        MatUniform(s.shadowMatrix, kClipToTexture * f.shadow.lightViewProjection);
        glUniform4f(s.shadowParams, f.shadow.strength, texelWorld, f.shadow.normalBias, f.shadow.soft ? 1.0f : 0.0f);
        glUniform4f(s.shadowSphere, f.shadow.center.x, f.shadow.center.y, f.shadow.center.z, f.shadow.radius);
        glUniform1f(s.shadowDepthBias, f.shadow.bias / depthRange);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadowTex_);
    } else {
        glUniform4f(s.shadowSphere, 0, 0, 0, 0);
        glUniform4f(s.shadowParams, 0, 1, 0, 0);
    }
    glDepthMask(blended ? GL_FALSE : GL_TRUE);
    if (!blended) SetBlend(BlendMode::Opaque);

    const Material* boundMaterial = nullptr;
    for (const Run& run : runs) {
        const DrawItem& d = f.items[run.item];
        const Material* m = d.material;
        if (m->shader == ShaderKind::Sky || m->shader == ShaderKind::Particle) continue;
        if (m != boundMaterial) {
            ColorUniform4(s.color, m->color);
            ColorUniform3(s.emission, m->emission);
            glUniform4f(s.texST, m->mainTextureScale.x, m->mainTextureScale.y, m->mainTextureOffset.x,
                        m->mainTextureOffset.y);
            BindTexture(0, m->mainTexture.get());
            SetCull(!m->doubleSided);
            if (blended) SetBlend(m->blend);
            boundMaterial = m;
        }
        glUniform4f(s.flags, m->shader == ShaderKind::Lit ? 1.0f : 0.0f, m->vertexColors ? 1.0f : 0.0f,
                    d.receiveShadows ? 1.0f : 0.0f, std::clamp(m->glossiness, 0.0f, 1.0f));
        DrawRun(f, run);
    }
    glActiveTexture(GL_TEXTURE0);
}

void GlRenderBackend::DrawBlobs(const FrameData& f, const CameraView& cam) {
    if (f.blobCount == 0) return;
    const auto& b = u_->blob;
    glUseProgram(blob_.id());
    MatUniform(b.viewProjection, cam.viewProjection);
    Vec3Uniform(b.cameraPosition, cam.position);
    SetFogUniforms(b.fog, -1, f);
    SetBlend(BlendMode::Transparent);
    glDepthMask(GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -2.0f);
    SetCull(true);
    glActiveTexture(GL_TEXTURE0);
    glBindSampler(0, clampSampler_);
    for (size_t k = 0; k < f.blobCount; ++k) {
        const BlobItem& blob = f.blobs[k];
        if (blobRuns_[k].empty()) continue;
        // Receivers can be huge (the ground): only the pixels of the spot's box on screen are drawn again.
        int x0, y0, x1, y1;
        if (!ScreenRect(cam, blob.bounds, x0, y0, x1, y1)) continue;
        glScissor(x0, y0, x1 - x0, y1 - y0);
        MatUniform(b.worldToProjector, blob.worldToProjector);
        glUniform3f(b.clip, blob.nearClip, blob.farClip, blob.opacity);
        BindTexture(0, blob.texture);
        for (const Run& run : blobRuns_[k])
            if (f.items[run.item].layerBit & cam.cullingMask) DrawRun(f, run);
    }
    glScissor(cam.x, cam.y, cam.width, cam.height);
    glBindSampler(0, 0);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
    SetBlend(BlendMode::Opaque);
}

void GlRenderBackend::DrawSky(const FrameData& f, const CameraView& cam) {
    const Material& m = *f.sky;
    const auto& k = u_->sky;
    glUseProgram(sky_.id());
    MatUniform(k.inverseViewProjection, glm::inverse(cam.viewProjection));
    Vec3Uniform(k.cameraPosition, cam.position);
    const Color skyColor = m.HasColor("_SkyColor") ? m.GetColor("_SkyColor") : m.color;
    ColorUniform3(k.skyColor, skyColor);
    ColorUniform3(k.horizonColor, m.HasColor("_HorizonColor") ? m.GetColor("_HorizonColor") : skyColor);
    ColorUniform3(k.groundColor, m.HasColor("_GroundColor") ? m.GetColor("_GroundColor") : f.ambientGround);
    const Color sunColor = m.HasColor("_SunColor") ? m.GetColor("_SunColor") : f.sun.color;
    ColorUniform3(k.sunColor, f.sun.present ? sunColor : Color{0, 0, 0, 1});
    Vec3Uniform(k.sunDirection, f.sun.direction);
    glUniform1f(k.sunSize, f.sun.present ? m.GetFloat("_SunSize", 0.035f) : 0.0f);
    glUniform1f(k.useTexture, m.mainTexture ? 1.0f : 0.0f);
    ColorUniform4(k.tint, m.color);
    SetFogUniforms(k.fog, k.fogColor, f);
    BindTexture(0, m.mainTexture.get());
    SetBlend(BlendMode::Opaque);
    SetCull(false);
    glDepthMask(GL_FALSE);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++drawCalls_;
    glDepthMask(GL_TRUE);
}

void GlRenderBackend::DrawParticles(const FrameData& f, const CameraView* cam, bool ui) {
    bool any = false;
    for (const ParticleBatch& b : f.particleBatches)
        if (b.ui == ui && (ui || (cam && (b.layerBit & cam->cullingMask)))) any = true;
    if (!any) return;
    const auto& p = u_->particle;
    glUseProgram(particle_.id());
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleInstances_);
    particleCapacity_ = std::max(f.particles.size(), particleCapacity_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(particleCapacity_ * sizeof(ParticleInstance)), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(f.particles.size() * sizeof(ParticleInstance)), f.particles.data());
    glUniform1f(p.screenSpace, ui ? 1.0f : 0.0f);
    glUniform2f(p.screenSize, float(f.width), float(f.height));
    if (cam) {
        MatUniform(p.viewProjection, cam->viewProjection);
        const glm::mat3 camToWorld = glm::transpose(glm::mat3(cam->view));
        Vec3Uniform(p.cameraRight, camToWorld[0]);
        Vec3Uniform(p.cameraUp, camToWorld[1]);
        Vec3Uniform(p.cameraPosition, cam->position);
    }
    SetFogUniforms(p.fog, p.fogColor, f);
    SetCull(false);
    glDepthMask(GL_FALSE);
    if (ui) glDisable(GL_DEPTH_TEST);
    glActiveTexture(GL_TEXTURE0);
    glBindSampler(0, clampSampler_);
    for (const ParticleBatch& b : f.particleBatches) {
        if (b.ui != ui || (!ui && !(b.layerBit & cam->cullingMask))) continue;
        const Material* m = b.material;
        const BlendMode blend = m ? (m->blend == BlendMode::Opaque ? BlendMode::Transparent : m->blend)
                                  : BlendMode::Transparent;
        SetBlend(blend);
        ColorUniform4(p.color, m ? m->color : Color{});
        glUniform1f(p.additive, blend == BlendMode::Additive ? 1.0f : 0.0f);
        BindTexture(0, m && m->mainTexture ? m->mainTexture.get() : softDot_.get());
        // Instances start at the batch: point the per-instance attributes at its first particle.
        const GLsizei stride = sizeof(ParticleInstance);
        const size_t base = size_t(b.first) * sizeof(ParticleInstance);
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(ParticleInstance, position)));
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(ParticleInstance, color)));
        glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(ParticleInstance, rotation)));
        glVertexAttribPointer(4, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(ParticleInstance, velocity)));
        glUniform2f(p.stretch, b.lengthScale, b.speedScale);
        glDrawArraysInstanced(GL_TRIANGLES, 0, 6, GLsizei(b.count));
        ++drawCalls_;
    }
    glBindSampler(0, 0);
    glDepthMask(GL_TRUE);
    if (ui) glEnable(GL_DEPTH_TEST);
    SetBlend(BlendMode::Opaque);
}

void GlRenderBackend::DrawUi(const FrameData& f) {
    const UiDrawList* list = f.ui;
    if (!list || list->empty()) return;
    glUseProgram(ui_.id());
    // The list was laid out for its own screen size; a differing frame (a resize this frame) scales it.
    const float w = float(list->screenWidth > 0 ? list->screenWidth : f.width);
    const float h = float(list->screenHeight > 0 ? list->screenHeight : f.height);
    glUniform2f(u_->ui.screenSize, w, h);
    const float sx = float(f.width) / w, sy = float(f.height) / h;
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    uiVertexCapacity_ = std::max(list->vertices.size(), uiVertexCapacity_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(uiVertexCapacity_ * sizeof(UiVertex)), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(list->vertices.size() * sizeof(UiVertex)), list->vertices.data());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo_);
    uiIndexCapacity_ = std::max(list->indices.size(), uiIndexCapacity_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(uiIndexCapacity_ * sizeof(uint32_t)), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, GLsizeiptr(list->indices.size() * sizeof(uint32_t)), list->indices.data());
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    SetCull(false);
    SetBlend(BlendMode::Transparent);
    glActiveTexture(GL_TEXTURE0);
    glBindSampler(0, clampSampler_);
    const Texture* bound = reinterpret_cast<const Texture*>(1);
    bool scissor = false;
    for (const UiDrawCommand& c : list->commands) {
        if (c.indexCount == 0) continue;
        if (c.clip.enabled) {
            if (!scissor) glEnable(GL_SCISSOR_TEST);
            scissor = true;
            glScissor(GLint(std::floor(c.clip.x * sx)), GLint(std::floor(c.clip.y * sy)),
                      GLsizei(std::max(0.0f, std::ceil(c.clip.width * sx))),
                      GLsizei(std::max(0.0f, std::ceil(c.clip.height * sy))));
        } else if (scissor) {
            glDisable(GL_SCISSOR_TEST);
            scissor = false;
        }
        if (c.texture != bound) {
            BindTexture(0, c.texture);
            bound = c.texture;
        }
        glDrawElements(GL_TRIANGLES, GLsizei(c.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(size_t(c.firstIndex) * sizeof(uint32_t)));
        ++drawCalls_;
    }
    glDisable(GL_SCISSOR_TEST);
    glBindSampler(0, 0);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
}

bool GlRenderBackend::ReadPixels(int& width, int& height, std::vector<uint8_t>& rgba, std::string& error) {
    if (!haveFrame_) {
        error = "no frame has been drawn yet";
        return false;
    }
    if (makeCurrent_) makeCurrent_();
    while (glGetError() != GL_NO_ERROR) {
    }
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
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;  // the picture is opaque
    return true;
}

void GlRenderBackend::PresentTo(int drawableWidth, int drawableHeight) {
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glViewport(0, 0, drawableWidth, drawableHeight);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    if (!haveFrame_) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo_);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, drawableWidth, drawableHeight, GL_COLOR_BUFFER_BIT,
                      width_ == drawableWidth && height_ == drawableHeight ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
}

}  // namespace sky::gl
