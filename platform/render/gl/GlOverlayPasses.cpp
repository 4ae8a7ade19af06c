// The passes drawn over the 3D scene's surfaces: particles (world and screen space) and the UI's draw list.
#include <algorithm>
#include <cmath>

#include "platform/render/UiDrawList.h"
#include "platform/render/gl/GlBackendCommon.h"
#include "platform/render/gl/GlRenderBackend.h"

namespace sky::gl {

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
    StreamUpload(GL_ARRAY_BUFFER, particleCapacity_ * sizeof(ParticleInstance), f.particles.data(),
                 f.particles.size() * sizeof(ParticleInstance));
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
        const BlendMode blend =
            m ? (m->blend == BlendMode::Opaque ? BlendMode::Transparent : m->blend) : BlendMode::Transparent;
        SetBlend(blend);
        ColorUniform4(p.color, m ? m->color : Color{});
        glUniform1f(p.additive, blend == BlendMode::Additive ? 1.0f : 0.0f);
        BindTexture(0, m && m->mainTexture ? m->mainTexture.get() : softDot_.get(), false);
        // Instances start at the batch: point the per-instance attributes at its first particle.
        const GLsizei stride = sizeof(ParticleInstance);
        const size_t base = size_t(b.first) * sizeof(ParticleInstance);
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + offsetof(ParticleInstance, position)));
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + offsetof(ParticleInstance, color)));
        glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + offsetof(ParticleInstance, rotation)));
        glVertexAttribPointer(4, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + offsetof(ParticleInstance, velocity)));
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
    StreamUpload(GL_ARRAY_BUFFER, uiVertexCapacity_ * sizeof(UiVertex), list->vertices.data(),
                 list->vertices.size() * sizeof(UiVertex));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo_);
    uiIndexCapacity_ = std::max(list->indices.size(), uiIndexCapacity_);
    StreamUpload(GL_ELEMENT_ARRAY_BUFFER, uiIndexCapacity_ * sizeof(uint32_t), list->indices.data(),
                 list->indices.size() * sizeof(uint32_t));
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
            BindTexture(0, c.texture, false);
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

}  // namespace sky::gl
