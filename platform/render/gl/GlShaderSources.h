#pragma once
// The renderer's shaders, written once in the common subset of GLSL 330 and GLSL ES 3.00: the only
// difference between desktop GL and phones is the first line that GlProgram puts in front.
namespace sky::gl {

// Meshes with the Lit and Unlit shaders.
extern const char* const kSurfaceVertex;
extern const char* const kSurfaceFragment;
// Depth of shadow casters as the sun sees them.
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
// The sky behind everything: a full-screen triangle at the far plane.
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
// Blob shadows: receivers drawn again, darkened by the projected spot.
extern const char* const kBlobVertex;
extern const char* const kBlobFragment;
// Camera-facing (or screen-space) particle billboards, one instance per particle.
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;
// The UI's textured, tinted triangles in window pixels.
extern const char* const kUiVertex;
extern const char* const kUiFragment;
// The finished frame copied to the window: a full-screen triangle that samples it.
extern const char* const kPresentVertex;
extern const char* const kPresentFragment;

}  // namespace sky::gl
