#include "platform/render/gl/GlShaderSources.h"

namespace sky::gl {

// The surface shader is compiled once per combination of the features a draw needs (LIT, TEXTURED,
// VERTEX_COLORS, SHADOWS, SOFT_SHADOWS, SHADOW_RIM_FADE, GLOSSY, FOG defined or not): a software rasterizer runs both
// sides of a branch for each block of pixels, so features switched off by uniforms would still cost their time, and
// every value passed from the vertex stage is interpolated at every pixel.
const char* const kSurfaceVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in mat4 aModel;         // per instance: local to world
layout(location = 8) in mat3 aNormalMatrix;  // per instance: inverse transpose of the model's 3x3
uniform mat4 uViewProjection;
uniform vec4 uTexST;  // tiling xy, offset zw
#if defined(LIT) || defined(FOG)
out vec3 vWorld;
#endif
#ifdef LIT
out vec3 vNormal;
#endif
#ifdef TEXTURED
out vec2 vUv;
#endif
#ifdef VERTEX_COLORS
out vec4 vColor;
#endif
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
#if defined(LIT) || defined(FOG)
    vWorld = world.xyz;
#endif
#ifdef LIT
    vNormal = aNormalMatrix * aNormal;
#endif
#ifdef TEXTURED
    // Texture rows are stored top-down; mesh uvs count v up from the bottom of the picture.
    vUv = vec2(aUv.x, 1.0 - aUv.y) * uTexST.xy + uTexST.zw;
#endif
#ifdef VERTEX_COLORS
    vColor = aColor;
#endif
    gl_Position = uViewProjection * world;
}
)";

const char* const kSurfaceFragment = R"(
#if defined(LIT) || defined(FOG)
in vec3 vWorld;
#endif
#ifdef LIT
in vec3 vNormal;
#endif
#ifdef TEXTURED
in vec2 vUv;
#endif
#ifdef VERTEX_COLORS
in vec4 vColor;
#endif
layout(location = 0) out vec4 fragColor;
uniform sampler2D uMainTex;
uniform highp sampler2DShadow uShadowMap;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform float uGlossiness;    // 0..1
uniform vec3 uSunDirection;   // the way the light travels
uniform vec3 uSunColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientEquator;
uniform vec3 uAmbientGround;
uniform mat4 uShadowMatrix;   // world to shadow-map texture space (an orthographic light: w stays 1)
uniform vec4 uShadowParams;   // strength, world units per texel, normal bias (texels), half a texel (0..1)
uniform vec4 uShadowSphere;   // centre and 1 / radius of the shadowed region
uniform float uShadowDepthBias;
uniform vec3 uCameraPosition;
uniform vec4 uFog;            // start, end, on (1) or off (0), 1 / (end - start)
uniform vec3 uFogColor;

#ifdef SHADOWS
float SunVisibility(vec3 world, vec3 n) {
    vec3 c = (uShadowMatrix * vec4(world + n * (uShadowParams.y * uShadowParams.z), 1.0)).xyz;
    c.z -= uShadowDepthBias;
#ifdef SOFT_SHADOWS
    // Two taps of the hardware-filtered comparison, half a texel apart on the diagonal: each already
    // blends four texels, so edges ramp smoothly over about two texels. (Each tap is a large part of the
    // shader's cost on software renderers.)
    // The map has one level: no level of detail to work out from the neighbouring pixels.
    vec2 texel = vec2(uShadowParams.w);
    float lit = 0.5 * (textureLod(uShadowMap, vec3(c.xy - texel, c.z), 0.0) +
                       textureLod(uShadowMap, vec3(c.xy + texel, c.z), 0.0));
#else
    float lit = textureLod(uShadowMap, c, 0.0);
#endif
#ifdef SHADOW_RIM_FADE
    // Fade out at the rim of the shadowed region instead of ending at a hard line. The map is fitted around
    // that sphere, so all that lies off the map lies past the rim, fully lit: no test of the map's edges.
    // (Surfaces wholly within three quarters of the radius, where the fade starts, go without it.)
    float rim = length(world - uShadowSphere.xyz) * uShadowSphere.w;
    return mix(lit, 1.0, smoothstep(0.75, 1.0, rim));
#else
    return lit;
#endif
}
#endif

void main() {
#ifdef TEXTURED
    vec4 base = texture(uMainTex, vUv) * uColor;
#else
    vec4 base = uColor;
#endif
#ifdef VERTEX_COLORS
    base *= vColor;
#endif
    vec3 color = base.rgb;
#ifdef LIT
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 ambient = mix(uAmbientEquator, n.y >= 0.0 ? uAmbientSky : uAmbientGround, abs(n.y));
    vec3 toSun = -uSunDirection;
    float ndl = max(dot(n, toSun), 0.0);
#ifdef SHADOWS
    float direct = ndl * (1.0 - uShadowParams.x * (1.0 - SunVisibility(vWorld, n)));
#else
    float direct = ndl;
#endif
    color = base.rgb * (ambient + uSunColor * direct);
#ifdef GLOSSY
    vec3 toEye = normalize(uCameraPosition - vWorld);
    float highlight = pow(max(dot(n, normalize(toSun + toEye)), 0.0), mix(8.0, 160.0, uGlossiness));
    color += uSunColor * (highlight * uGlossiness * direct);
#endif
#endif
    color += uEmission;
#ifdef FOG
    float d = length(vWorld - uCameraPosition);
    // The reciprocal comes with the uniform: a division of uniforms would still run at every pixel.
    float keep = clamp((uFog.y - d) * uFog.w, 0.0, 1.0);
    color = mix(uFogColor, color, keep);
#endif
    fragColor = vec4(color, base.a);
}
)";

// Uses only the position and model matrix, at the same locations as the surface shader, so the
// same mesh vertex arrays serve both.
const char* const kShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 4) in mat4 aModel;
uniform mat4 uLightViewProjection;
void main() { gl_Position = uLightViewProjection * (aModel * vec4(aPosition, 1.0)); }
)";

// Depth is written without any shader output, but GLSL ES programs must still have a fragment
// stage.
const char* const kShadowFragment = R"(
void main() {}
)";

const char* const kSkyVertex = R"(
uniform mat4 uInverseViewProjection;
uniform vec3 uCameraPosition;
NOPERSPECTIVE out vec3 vRay;  // w is 1 at every corner: no division per pixel
void main() {
    // One triangle that covers the screen, at the far plane. Points of the far plane are an affine function of
    // the screen position, so the ray to each corner interpolates exactly and each pixel only normalises it.
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vec4 far = uInverseViewProjection * vec4(p, 1.0, 1.0);
    vRay = far.xyz / far.w - uCameraPosition;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Compiled per combination of PANORAMA (a texture instead of the gradient), SUN and FOG, for the reason the
// surface shader is: every pixel of the sky would pay for the paths its sky does not take.
const char* const kSkyFragment = R"(
NOPERSPECTIVE in vec3 vRay;
layout(location = 0) out vec4 fragColor;
uniform vec3 uSkyColor;
uniform vec3 uHorizonColor;
uniform vec3 uGroundColor;
uniform vec3 uSunColor;
uniform vec3 uSunDirection;
uniform vec2 uSunDisc;        // the cosine of the sun disc's outer radius, 1 / (inner's - outer's)
uniform sampler2D uMainTex;   // a latitude-longitude panorama
uniform vec4 uTint;
uniform vec3 uFogColor;
const float PI = 3.14159265;
void main() {
    vec3 dir = normalize(vRay);
    float h = dir.y;
#ifdef PANORAMA
    vec2 uv = vec2(atan(dir.x, dir.z) / (2.0 * PI) + 0.5, acos(clamp(h, -1.0, 1.0)) / PI);
    vec3 color = texture(uMainTex, uv).rgb * uTint.rgb;
#else
    vec3 above = mix(uHorizonColor, uSkyColor, sqrt(max(h, 0.0)));
    // t^0.7 from square roots, within 0.0007 of it: pow would take a logarithm and an exponential.
    float t = clamp(-h * 4.0, 0.0, 1.0), rt = sqrt(t);
    vec3 below = mix(uHorizonColor, uGroundColor, 0.0927649 * rt + 1.0204068 * (rt * sqrt(rt)) - 0.1133778 * t);
    vec3 color = h >= 0.0 ? above : below;
#endif
#ifdef SUN
    float c = dot(dir, -uSunDirection);
    float edge = clamp((c - uSunDisc.x) * uSunDisc.y, 0.0, 1.0);  // smoothstep without its division
    float disc = edge * edge * (3.0 - 2.0 * edge);
    // The glow's c^24 and c^400 by squaring: pow would take a logarithm and an exponential at every pixel.
    float c1 = max(c, 0.0);
    float c2 = c1 * c1, c4 = c2 * c2, c8 = c4 * c4, c16 = c8 * c8;
    float c32 = c16 * c16, c64 = c32 * c32, c128 = c64 * c64, c256 = c128 * c128;
    float glow = (c16 * c8) * 0.35 + (c256 * c128 * c16) * 0.6;
    color += uSunColor * (disc + glow);
#endif
#ifdef FOG
    // Near the horizon the sky melts into the fog, so fogged ground meets it without a seam.
    color = mix(color, uFogColor, 1.0 - smoothstep(0.0, 0.22, abs(h)));
#endif
    fragColor = vec4(color, 1.0);
}
)";

// Transforms positions in the same order as the surface shader, so a redrawn receiver falls on its
// own depth; the polygon offset in DrawBlobs absorbs small rounding differences.
const char* const kBlobVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 4) in mat4 aModel;
uniform mat4 uViewProjection;
out vec3 vWorld;
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    gl_Position = uViewProjection * world;
}
)";

const char* const kBlobFragment = R"(
in vec3 vWorld;
layout(location = 0) out vec4 fragColor;
uniform mat4 uWorldToProjector;
uniform vec4 uClip;            // near, far, opacity, 1 / (far - near)
uniform sampler2D uSpot;
uniform vec3 uCameraPosition;
uniform vec4 uFog;
void main() {
    vec3 p = (uWorldToProjector * vec4(vWorld, 1.0)).xyz;
    if (abs(p.x) > 1.0 || abs(p.y) > 1.0 || p.z < uClip.x || p.z > uClip.y) discard;
    float a = texture(uSpot, p.xy * 0.5 + 0.5).a * uClip.z;
    a *= 1.0 - smoothstep(0.5, 1.0, (p.z - uClip.x) * uClip.w);  // fainter with height
    if (uFog.z > 0.5) {
        float d = length(vWorld - uCameraPosition);
        a *= clamp((uFog.y - d) * uFog.w, 0.0, 1.0);
    }
    fragColor = vec4(0.0, 0.0, 0.0, a);
}
)";

// Expands one corner of a unit quad around each particle. Stretched quads lie along the velocity
// and ignore rotation: size 2, length scale 1.5, speed scale 0.1 and speed 10 give 2 * 1.5 + 10 *
// 0.1 = 4 long and 2 across. Nearly still particles have no direction, so they fall back to the
// rotated quad. Motion straight along the view leaves no sideways axis, hence the camera's right.
// In screen space positions are pixels counted up from the bottom left, and vWorld is unused
// because fog is skipped there.
const char* const kParticleVertex = R"(
layout(location = 0) in vec2 aCorner;      // -0.5 .. 0.5
layout(location = 1) in vec4 aPositionSize;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aRotation;   // degrees
layout(location = 4) in vec3 aVelocity;
uniform mat4 uViewProjection;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
uniform vec3 uCameraPosition;
uniform float uScreenSpace;
uniform vec2 uScreenSize;
uniform vec2 uStretch;                     // length scale, speed scale; both 0 for camera-facing quads
out vec2 vUv;
out vec4 vColor;
out vec3 vWorld;
void main() {
    float size = aPositionSize.w;
    vUv = vec2(aCorner.x + 0.5, 0.5 - aCorner.y);
    vColor = aColor;
    bool stretched = uStretch.x > 0.0 || uStretch.y > 0.0;
    float speed = length(aVelocity);
    if (uScreenSpace > 0.5) {
        vec2 c;
        if (stretched && speed > 1e-4) {
            // Long along the motion (the texture's v), one size across.
            vec2 along = aVelocity.xy / max(length(aVelocity.xy), 1e-4);
            vec2 across = vec2(-along.y, along.x);
            c = across * aCorner.x * size - along * aCorner.y * (size * uStretch.x + speed * uStretch.y);
        } else {
            float r = radians(aRotation);
            c = mat2(cos(r), sin(r), -sin(r), cos(r)) * aCorner * size;
        }
        vec2 pixel = aPositionSize.xy + c;
        vWorld = vec3(0.0);
        gl_Position = vec4(pixel / uScreenSize * 2.0 - 1.0, 0.0, 1.0);
    } else {
        vec3 offset;
        if (stretched && speed > 1e-4) {
            vec3 along = aVelocity / speed;
            vec3 across = cross(along, normalize(uCameraPosition - aPositionSize.xyz));
            across = length(across) > 1e-4 ? normalize(across) : uCameraRight;
            offset = across * aCorner.x * size - along * aCorner.y * (size * uStretch.x + speed * uStretch.y);
        } else {
            float r = radians(aRotation);
            vec2 c = mat2(cos(r), sin(r), -sin(r), cos(r)) * aCorner * size;
            offset = uCameraRight * c.x + uCameraUp * c.y;
        }
        vWorld = aPositionSize.xyz + offset;
        gl_Position = uViewProjection * vec4(vWorld, 1.0);
    }
}
)";

const char* const kParticleFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec3 vWorld;
layout(location = 0) out vec4 fragColor;
uniform sampler2D uMainTex;
uniform vec4 uColor;
uniform float uAdditive;
uniform float uScreenSpace;
uniform vec3 uCameraPosition;
uniform vec4 uFog;
uniform vec3 uFogColor;
void main() {
    vec4 c = texture(uMainTex, vUv) * vColor * uColor;
    if (uFog.z > 0.5 && uScreenSpace < 0.5) {
        float keep = clamp((uFog.y - length(vWorld - uCameraPosition)) * uFog.w, 0.0, 1.0);
        if (uAdditive > 0.5) c.rgb *= keep;   // glow fades out in the fog
        else c.rgb = mix(uFogColor, c.rgb, keep);
    }
    fragColor = c;
}
)";

const char* const kUiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreenSize;
// Flat on the screen (w is 1): the values need no division per pixel for perspective.
NOPERSPECTIVE out vec2 vUv;
NOPERSPECTIVE out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition / uScreenSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const kUiFragment = R"(
NOPERSPECTIVE in vec2 vUv;
NOPERSPECTIVE in vec4 vColor;
layout(location = 0) out vec4 fragColor;
uniform sampler2D uMainTex;
void main() { fragColor = texture(uMainTex, vUv) * vColor; }
)";

const char* const kPresentVertex = R"(
out vec2 vUv;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vUv = p * 0.5 + 0.5;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

const char* const kPresentFragment = R"(
in vec2 vUv;
layout(location = 0) out vec4 fragColor;
uniform sampler2D uFrame;
void main() {
#ifdef SAME_SIZE
    fragColor = texelFetch(uFrame, ivec2(gl_FragCoord.xy), 0);  // texel for pixel: no filter weights to pay for
#else
    fragColor = texture(uFrame, vUv);
#endif
}
)";

}  // namespace sky::gl
