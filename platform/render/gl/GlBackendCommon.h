#pragma once
// Shared by the GL backend's source files: the programs' uniform locations and small uniform setters.
#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>

#include <glm/gtc/type_ptr.hpp>

#include "platform/core/Math.h"
#include "platform/render/gl/GlRenderBackend.h"

namespace sky::gl {

struct GlRenderBackend::Uniforms {
    struct Surface {
        GLint viewProjection, texST, mainTex, shadowMap, color, emission, glossiness, sunDirection, sunColor,
            ambientSky, ambientEquator, ambientGround, shadowMatrix, shadowParams, shadowSphere, shadowDepthBias,
            cameraPosition, fog, fogColor;
    } surface;
    struct Shadow {
        GLint lightViewProjection;
    } shadow;
    struct Sky {
        GLint inverseViewProjection, cameraPosition, skyColor, horizonColor, groundColor, sunColor, sunDirection,
            sunDisc, mainTex, tint, fogColor;
    };
    struct Blob {
        GLint viewProjection, worldToProjector, clip, spot, cameraPosition, fog;
    } blob;
    struct Particle {
        GLint viewProjection, cameraRight, cameraUp, screenSpace, screenSize, mainTex, color, additive, cameraPosition,
            fog, fogColor, stretch;
    } particle;
    struct Ui {
        GLint screenSize, mainTex;
    } ui;
};

// One compiled combination of the surface shader's features, with the frame it last had its uniforms for.
struct GlRenderBackend::SurfaceProgram {
    GlProgram program;
    Uniforms::Surface u{};
    uint32_t stamp = 0;  // the surface pass whose camera, light and fog uniforms it holds
};

inline void Vec3Uniform(GLint loc, const Vec3& v) { glUniform3f(loc, v.x, v.y, v.z); }
inline void ColorUniform3(GLint loc, const Color& c) { glUniform3f(loc, c.r, c.g, c.b); }
inline void ColorUniform4(GLint loc, const Color& c) { glUniform4f(loc, c.r, c.g, c.b, c.a); }
inline void MatUniform(GLint loc, const Mat4& m) { glUniformMatrix4fv(loc, 1, GL_FALSE, glm::value_ptr(m)); }

// Gives the buffer bound to `target` fresh storage of `capacity` bytes (orphaning: the driver need not wait for
// the last frame's draws) and fills its start with `bytes` bytes of `data`, in pieces. With Mesa's GL thread on
// (mesa_glthread) a call is queued for that thread with its data copied along, but only up to a few kilobytes:
// a larger upload makes the game thread wait until the GL thread has run every call queued before it, which in
// the middle of a frame is most of the frame's driver work. The pieces cost next to nothing without it.
inline void StreamUpload(GLenum target, size_t capacity, const void* data, size_t bytes) {
    constexpr size_t kPiece = 4096;  // well under the GL thread's largest queued call (8 KB in Mesa 22)
    glBufferData(target, GLsizeiptr(capacity), nullptr, GL_STREAM_DRAW);
    const auto* from = static_cast<const unsigned char*>(data);
    for (size_t at = 0; at < bytes; at += kPiece)
        glBufferSubData(target, GLintptr(at), GLsizeiptr(std::min(kPiece, bytes - at)), from + at);
}

// One compiled combination of the sky shader's features.
struct GlRenderBackend::SkyProgram {
    GlProgram program;
    Uniforms::Sky u{};
};

// Maps clip space (-1..1) to texture space (0..1), depth included.
inline const Mat4 kClipToTexture = Mat4(0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0, 0.5f, 0.5f, 0.5f, 1);

}  // namespace sky::gl
