// The 3D passes of the GL backend: instanced runs, the sun's shadow map, surfaces, blob shadows and the sky.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/render/gl/GlBackendCommon.h"
#include "platform/render/gl/GlRenderBackend.h"

namespace sky::gl {

namespace {

// The pixels (within the camera's viewport) that a world box covers; false when it is off screen.
bool ScreenRect(const CameraView& cam, const Bounds& box, int& x0, int& y0, int& x1, int& y1) {
    Vec2 lo, hi;
    if (!box.NdcRect(cam.viewProjection, 1e-4f, lo, hi)) {  // behind the camera: the box may reach anywhere
        lo = Vec2(-1);
        hi = Vec2(1);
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

// The part of the shadow map's clip space (x, y) that the casters' boxes cover.
void CasterRect(const FrameData& f, Vec2& lo, Vec2& hi) {
    lo = Vec2(1e9f), hi = Vec2(-1e9f);
    for (uint32_t i : f.shadow.casters) {
        Vec2 boxLo, boxHi;
        // Orthographic: w is 1 at every corner, so no box reaches behind the light (if one did, the whole map).
        if (!f.items[i].bounds.NdcRect(f.shadow.lightViewProjection, 0, boxLo, boxHi))
            boxLo = Vec2(-1), boxHi = Vec2(1);
        lo = glm::min(lo, boxLo);
        hi = glm::max(hi, boxHi);
    }
}

// The shadow map's texels (x0, y0, x1, y1) that the casters' boxes cover, a texel of margin around them.
void CasterTexels(const FrameData& f, int size, int (&rect)[4]) {
    Vec2 lo, hi;
    CasterRect(f, lo, hi);
    const float half = 0.5f * float(size);
    rect[0] = std::clamp(int(std::floor((lo.x + 1) * half)) - 1, 0, size);
    rect[1] = std::clamp(int(std::floor((lo.y + 1) * half)) - 1, 0, size);
    rect[2] = std::clamp(int(std::ceil((hi.x + 1) * half)) + 1, 0, size);
    rect[3] = std::clamp(int(std::ceil((hi.y + 1) * half)) + 1, 0, size);
}

// How far from the sun (radians) its disc and glow add half a level or more to the sky: the glow is
// 0.35 c^24 + 0.6 c^400 of the sun's colour at the cosine c of the angle, at most 0.95 c^24.
float SunReach(const Color& sun, float sunSize) {
    const float brightest = std::max({sun.r, sun.g, sun.b, 1e-6f});
    const float c = std::pow(std::min(1.0f, 0.5f / 255 / 0.95f / brightest), 1.0f / 24);
    return std::min(std::max(std::acos(c), sunSize) + glm::radians(1.0f), glm::radians(80.0f));
}

// The pixels (within the camera's viewport) that look within `reach` of the way to the sun. The cone of those
// ways is spanned by a polygon round its rim; the part of it in view is that polygon clipped, in clip space, by
// the four sides of the view (planes through the eye), and its corners bound the pixels. False when none are.
bool SunRect(const CameraView& cam, const Vec3& toSun, float reach, int& x0, int& y0, int& x1, int& y1) {
    const Vec3 s = glm::normalize(toSun);
    const Vec3 u = glm::normalize(glm::cross(s, std::fabs(s.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0)));
    const Vec3 v = glm::cross(s, u);
    constexpr int kSteps = 32;
    // Drawn round the circle rather than inside it, the polygon holds the whole cone.
    const float r = std::tan(reach) / std::cos(glm::pi<float>() / kSteps);
    std::vector<Vec4> poly, next;
    for (int i = 0; i < kSteps; ++i) {
        const float a = 2 * glm::pi<float>() * float(i) / kSteps;
        poly.push_back(cam.viewProjection * Vec4(s + r * (std::cos(a) * u + std::sin(a) * v), 0));
    }
    // Inside where w + x, w - x, w + y and w - y are all at least 0.
    for (int plane = 0; plane < 4 && !poly.empty(); ++plane) {
        auto side = [plane](const Vec4& c) { return c.w + (plane & 1 ? -1.0f : 1.0f) * (plane & 2 ? c.y : c.x); };
        next.clear();
        for (size_t i = 0; i < poly.size(); ++i) {
            const Vec4 &p = poly[i], &q = poly[(i + 1) % poly.size()];
            const float dp = side(p), dq = side(q);
            if (dp >= 0) next.push_back(p);
            if ((dp >= 0) != (dq >= 0)) next.push_back(p + (q - p) * (dp / (dp - dq)));
        }
        poly.swap(next);
    }
    Vec2 lo(1), hi(-1);
    for (const Vec4& c : poly) {
        if (c.w <= 1e-9f) return true;  // a corner on the eye's plane: take the whole view
        lo = glm::min(lo, Vec2(c) / c.w);
        hi = glm::max(hi, Vec2(c) / c.w);
    }
    lo = glm::max(lo, Vec2(-1));
    hi = glm::min(hi, Vec2(1));
    if (lo.x >= hi.x || lo.y >= hi.y) return false;
    x0 = std::max(cam.x, cam.x + int(std::floor((lo.x * 0.5f + 0.5f) * float(cam.width))) - 1);
    y0 = std::max(cam.y, cam.y + int(std::floor((lo.y * 0.5f + 0.5f) * float(cam.height))) - 1);
    x1 = std::min(cam.x + cam.width, cam.x + int(std::ceil((hi.x * 0.5f + 0.5f) * float(cam.width))) + 1);
    y1 = std::min(cam.y + cam.height, cam.y + int(std::ceil((hi.y * 0.5f + 0.5f) * float(cam.height))) + 1);
    return x1 > x0 && y1 > y0;
}

}  // namespace

// What each item's surface needs of the shadow map (ShadowNeeds bits). Only the casters' part of the map holds
// anything but the cleared depth, which every lookup finds fully lit: a receiver whose box lies off that part
// (the road's far chunks) draws the same without lookups. And the fade at the rim of the shadowed region
// starts at three quarters of its radius: a box wholly inside that draws the same without it. The lookups
// and the fade were some 7 ms of the rasterizer threads' 46 ms in a race frame at 720p.
void GlRenderBackend::MarkShadowReceivers(const FrameData& f) {
    shadowNeeds_.assign(f.items.size(), 0);
    if (!f.shadow.enabled || f.shadow.casters.empty()) return;
    Vec2 lo, hi;
    CasterRect(f, lo, hi);
    // The lookups reach past the point looked up: the normal offset, the two taps half a texel off it and the
    // four texels each tap blends. Three texels hold them all.
    const Vec2 reach(3 * 2.0f / float(std::max(f.shadow.resolution, 1)));
    lo -= reach;
    hi += reach;
    const float fadeStart = 0.75f * f.shadow.radius;  // as the surface shader's smoothstep has it
    for (size_t i = 0; i < f.items.size(); ++i) {
        const DrawItem& d = f.items[i];
        if (!d.receiveShadows || d.shadowsOnly) continue;
        // The light's projection is orthographic (an affine map): the box's image is a box about the centre's.
        const Bounds box = d.bounds.Transformed(f.shadow.lightViewProjection);
        const Vec3 a = box.min(), b = box.max();
        if (a.x > hi.x || b.x < lo.x || a.y > hi.y || b.y < lo.y) continue;
        shadowNeeds_[i] = kNeedsLookups;
        const Vec3 farthest = glm::abs(d.bounds.center - f.shadow.center) + d.bounds.extents;
        if (glm::length(farthest) > fadeStart) shadowNeeds_[i] |= kNeedsRimFade;
    }
}

// Orders each group of items that could share an instanced draw in `list` by what they need of the shadow
// map, which picks their program, so that the group splits into as few draws as it can. Opaque lists alone:
// the order within a group does not show there.
void GlRenderBackend::GroupByShadowNeeds(const FrameData& f, std::vector<uint32_t>& list) const {
    auto sameDraw = [&f](uint32_t a, uint32_t b) {
        const DrawItem &x = f.items[a], &y = f.items[b];
        return x.mesh == y.mesh && x.firstIndex == y.firstIndex && x.indexCount == y.indexCount &&
               x.material == y.material && x.layerBit == y.layerBit;
    };
    for (size_t i = 0; i < list.size();) {
        size_t j = i + 1;
        while (j < list.size() && sameDraw(list[i], list[j]))
            ++j;
        if (j - i > 1)
            std::stable_sort(list.begin() + std::ptrdiff_t(i), list.begin() + std::ptrdiff_t(j),
                             [this](uint32_t x, uint32_t y) { return shadowNeeds_[x] > shadowNeeds_[y]; });
        i = j;
    }
}

void GlRenderBackend::PrepareInstances(const FrameData& f) {
    instances_.clear();
    MarkShadowReceivers(f);
    // Shadow casters and blob receivers need not keep their order: group them by mesh.
    scratch_.assign(f.shadow.casters.begin(), f.shadow.casters.end());
    std::sort(scratch_.begin(), scratch_.end(), [&f](uint32_t a, uint32_t b) {
        return std::make_pair(f.items[a].mesh->id(), f.items[a].twoSidedShadows) <
               std::make_pair(f.items[b].mesh->id(), f.items[b].twoSidedShadows);
    });
    BuildRuns(f, scratch_, RunKey::MeshAndShadowSides, shadowRuns_);
    auto byMesh = [&f](uint32_t a, uint32_t b) {
        return std::make_pair(f.items[a].mesh->id(), f.items[a].layerBit) <
               std::make_pair(f.items[b].mesh->id(), f.items[b].layerBit);
    };
    if (opaqueRuns_.size() < f.cameraCount) {
        opaqueRuns_.resize(f.cameraCount);
        transparentRuns_.resize(f.cameraCount);
    }
    for (size_t c = 0; c < f.cameraCount; ++c) {
        scratch_.assign(f.cameras[c].opaque.begin(), f.cameras[c].opaque.end());
        GroupByShadowNeeds(f, scratch_);
        BuildRuns(f, scratch_, RunKey::MeshMaterialAndFlags, opaqueRuns_[c]);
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
    instanceCapacity_ = std::max(instances_.size(), instanceCapacity_);
    StreamUpload(GL_ARRAY_BUFFER, instanceCapacity_ * sizeof(GlInstance), instances_.data(),
                 instances_.size() * sizeof(GlInstance));
}

void GlRenderBackend::BuildRuns(const FrameData& f, const std::vector<uint32_t>& list, RunKey key,
                                std::vector<Run>& out) {
    out.clear();
    for (uint32_t i : list) {
        const DrawItem& d = f.items[i];
        bool joins = false;
        if (!out.empty()) {
            const DrawItem& r = f.items[out.back().item];
            joins = r.mesh == d.mesh && r.firstIndex == d.firstIndex && r.indexCount == d.indexCount;
            if (key == RunKey::MeshAndShadowSides) joins = joins && r.twoSidedShadows == d.twoSidedShadows;
            else joins = joins && r.layerBit == d.layerBit;
            if (key == RunKey::MeshMaterialAndFlags)
                joins = joins && r.material == d.material && shadowNeeds_[out.back().item] == shadowNeeds_[i];
        }
        if (joins) ++out.back().count;
        else out.push_back({i, uint32_t(instances_.size()), 1});
        GlInstance& g = instances_.emplace_back();
        std::copy_n(glm::value_ptr(d.model), 16, g.model);
        const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(d.model)));
        std::copy_n(glm::value_ptr(normal), 9, g.normalMatrix);
    }
}

void GlRenderBackend::DrawRun(const FrameData& f, const Run& run, bool shadow) {
    const DrawItem& d = f.items[run.item];
    const GlMesh& m = resources_->Mesh(*d.mesh);
    if (m.indexCount == 0) return;
    // A chunk's range, kept inside the mesh's indices.
    const GLsizei first = d.indexCount ? std::min(GLsizei(d.firstIndex), m.indexCount) : 0;
    const GLsizei count = d.indexCount ? std::min(GLsizei(d.indexCount), m.indexCount - first) : m.indexCount;
    if (count <= 0) return;
    glBindVertexArray(m.vao);
    resources_->PointInstances(run.first);
    const size_t start = size_t(first) + (shadow ? size_t(m.shadowFirstIndex) : 0);
    glDrawElementsInstanced(GL_TRIANGLES, count, GL_UNSIGNED_INT,
                            reinterpret_cast<const void*>(start * sizeof(uint32_t)), GLsizei(run.count));
    ++drawCalls_;
}

void GlRenderBackend::ShadowPass(const FrameData& f) {
    EnsureShadowMap(f.shadow.resolution);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, shadowSize_, shadowSize_);
    glDepthMask(GL_TRUE);
    glClearDepthf(1);
    // The casters (cars) cover a small part of the map: only the texels they cover now or covered last
    // frame are cleared and drawn, the rest stays cleared. A software rasterizer spent more on clearing
    // the whole map than on drawing the casters.
    int now[4];
    CasterTexels(f, shadowSize_, now);
    int* was = shadowWritten_;
    const int x0 = std::min(now[0], was[0]), y0 = std::min(now[1], was[1]);
    const int x1 = std::max(now[2], was[2]), y1 = std::max(now[3], was[3]);
    std::copy_n(now, 4, was);
    if (x1 <= x0 || y1 <= y0) return;
    glEnable(GL_SCISSOR_TEST);
    glScissor(x0, y0, x1 - x0, y1 - y0);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // The offset keeps surfaces from shadowing themselves.
    SetBlend(BlendMode::Opaque);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    glUseProgram(shadow_.id());
    MatUniform(u_->shadow.lightViewProjection, f.shadow.lightViewProjection);
    for (const Run& run : shadowRuns_) {
        SetCull(!f.items[run.item].twoSidedShadows);
        DrawRun(f, run, true);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, samples_ > 1 ? msaaFbo_ : resolveFbo_);
}

void GlRenderBackend::CameraPass(const FrameData& f, size_t cameraIndex) {
    const CameraView& cam = f.cameras[cameraIndex];
    glViewport(cam.x, cam.y, cam.width, cam.height);
    glScissor(cam.x, cam.y, cam.width, cam.height);
    glEnable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    GLbitfield clear = 0;
    if (cam.clearFlags == Camera::ClearFlags::Skybox && f.sky) {
        // The sky is drawn over every pixel that no opaque surface covers (at the far plane, against the
        // cleared depth), so every pixel of the view is written before anything blends over it: clearing the
        // colour as well would fill the view once more for nothing.
        clear |= GL_DEPTH_BUFFER_BIT;
    } else if (cam.clearFlags == Camera::ClearFlags::Skybox || cam.clearFlags == Camera::ClearFlags::SolidColor) {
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

void GlRenderBackend::SetSurfaceFrameUniforms(const SurfaceProgram& p, const FrameData& f, const CameraView& cam,
                                              bool shadows) {
    const auto& s = p.u;
    MatUniform(s.viewProjection, cam.viewProjection);
    Vec3Uniform(s.cameraPosition, cam.position);
    SetFogUniforms(s.fog, s.fogColor, f);
    Vec3Uniform(s.sunDirection, f.sun.direction);
    ColorUniform3(s.sunColor, f.sun.present ? f.sun.color : Color{0, 0, 0, 1});
    ColorUniform3(s.ambientSky, f.ambientSky);
    ColorUniform3(s.ambientEquator, f.ambientEquator);
    ColorUniform3(s.ambientGround, f.ambientGround);
    if (!shadows) return;
    const float texelWorld = 2 * f.shadow.radius / float(f.shadow.resolution);
    const float depthRange = 2 * f.shadow.radius + 60;
    MatUniform(s.shadowMatrix, kClipToTexture * f.shadow.lightViewProjection);
    glUniform4f(s.shadowParams, f.shadow.strength, texelWorld, f.shadow.normalBias, 0.5f / float(shadowSize_));
    glUniform4f(s.shadowSphere, f.shadow.center.x, f.shadow.center.y, f.shadow.center.z,
                1 / std::max(f.shadow.radius, 1e-3f));
    glUniform1f(s.shadowDepthBias, f.shadow.bias / depthRange);
}

void GlRenderBackend::DrawSurfaces(const FrameData& f, const CameraView& cam, const std::vector<Run>& runs,
                                   bool blended) {
    if (runs.empty()) return;
    ++surfaceStamp_;
    const bool shadows = f.shadow.enabled && shadowTex_ && !f.shadow.casters.empty();
    if (shadows) {
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadowTex_);
    }
    glDepthMask(blended ? GL_FALSE : GL_TRUE);
    if (!blended) SetBlend(BlendMode::Opaque);

    const SurfaceProgram* bound = nullptr;
    const Material* boundMaterial = nullptr;
    for (const Run& run : runs) {
        const DrawItem& d = f.items[run.item];
        const Material* m = d.material;
        if (m->shader == ShaderKind::Sky || m->shader == ShaderKind::Particle) continue;
        const Texture* tex = m->mainTexture.get();
        const uint8_t needs = shadows ? shadowNeeds_[run.item] : 0;
        const uint32_t features =
            SurfaceFeatures(*m, needs & kNeedsLookups, f.shadow.soft, needs & kNeedsRimFade, f.fog);
        SurfaceProgram& p = Surface(features);
        if (&p != bound) {
            glUseProgram(p.program.id());
            if (p.stamp != surfaceStamp_) {
                SetSurfaceFrameUniforms(p, f, cam, shadows);
                p.stamp = surfaceStamp_;
            }
            bound = &p;
            boundMaterial = nullptr;
        }
        if (m != boundMaterial) {
            const auto& s = p.u;
            ColorUniform4(s.color, m->color);
            ColorUniform3(s.emission, m->emission);
            glUniform1f(s.glossiness, std::clamp(m->glossiness, 0.0f, 1.0f));
            glUniform4f(s.texST, m->mainTextureScale.x, m->mainTextureScale.y, m->mainTextureOffset.x,
                        m->mainTextureOffset.y);
            if (features & kTextured) BindTexture(0, tex);
            SetCull(!m->doubleSided);
            if (blended) SetBlend(m->blend);
            boundMaterial = m;
        }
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
        glUniform4f(b.clip, blob.nearClip, blob.farClip, blob.opacity, 1 / (blob.farClip - blob.nearClip));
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
    const float sunSize = f.sun.present ? m.GetFloat("_SunSize", 0.035f) : 0.0f;
    const uint32_t features = (m.mainTexture ? uint32_t(kPanorama) : 0u) | (sunSize > 0 ? uint32_t(kSun) : 0u) |
                              (f.fog ? uint32_t(kSkyFog) : 0u);
    const Color skyColor = m.HasColor("_SkyColor") ? m.GetColor("_SkyColor") : m.color;
    const Color sunColor = m.HasColor("_SunColor") ? m.GetColor("_SunColor") : f.sun.color;
    const Mat4 inverseViewProjection = glm::inverse(cam.viewProjection);
    auto draw = [&](uint32_t programFeatures, int x, int y, int width, int height) {
        if (width <= 0 || height <= 0) return;
        const SkyProgram& p = Sky(programFeatures);
        const auto& k = p.u;
        glUseProgram(p.program.id());
        MatUniform(k.inverseViewProjection, inverseViewProjection);
        Vec3Uniform(k.cameraPosition, cam.position);
        ColorUniform3(k.skyColor, skyColor);
        ColorUniform3(k.horizonColor, m.HasColor("_HorizonColor") ? m.GetColor("_HorizonColor") : skyColor);
        ColorUniform3(k.groundColor, m.HasColor("_GroundColor") ? m.GetColor("_GroundColor") : f.ambientGround);
        ColorUniform3(k.sunColor, sunColor);
        Vec3Uniform(k.sunDirection, f.sun.direction);
        const float outer = std::cos(sunSize), inner = std::cos(sunSize * 0.7f);
        glUniform2f(k.sunDisc, outer, inner > outer ? 1 / (inner - outer) : 0.0f);
        ColorUniform4(k.tint, m.color);
        ColorUniform3(k.fogColor, f.fogColor);
        glScissor(x, y, width, height);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++drawCalls_;
    };
    BindTexture(0, m.mainTexture.get());
    SetBlend(BlendMode::Opaque);
    SetCull(false);
    glDepthMask(GL_FALSE);
    glBindVertexArray(emptyVao_);
    // Only the sky near the sun shows its disc and glow: the rest is drawn without them, which each pixel of
    // a software rasterizer would otherwise pay for.
    int x0 = cam.x, y0 = cam.y, x1 = cam.x + cam.width, y1 = cam.y + cam.height;
    const bool sunInView =
        (features & kSun) && SunRect(cam, -f.sun.direction, SunReach(sunColor, sunSize), x0, y0, x1, y1);
    if (!(features & kSun)) {
        draw(features, cam.x, cam.y, cam.width, cam.height);
    } else if (!sunInView) {
        draw(features & ~uint32_t(kSun), cam.x, cam.y, cam.width, cam.height);
    } else {
        draw(features, x0, y0, x1 - x0, y1 - y0);
        const uint32_t plain = features & ~uint32_t(kSun);
        const int top = cam.y + cam.height, right = cam.x + cam.width;
        draw(plain, cam.x, cam.y, cam.width, y0 - cam.y);  // below the sun's rectangle
        draw(plain, cam.x, y1, cam.width, top - y1);       // above it
        draw(plain, cam.x, y0, x0 - cam.x, y1 - y0);       // left of it
        draw(plain, x1, y0, right - x1, y1 - y0);          // right of it
    }
    glScissor(cam.x, cam.y, cam.width, cam.height);
    glDepthMask(GL_TRUE);
}

}  // namespace sky::gl
