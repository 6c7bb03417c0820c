// The backend's shaders, written once in the common subset of GLSL 3.30 and GLSL ES 3.00; the
// version line (and, for ES, the precision lines) are put in front when they are compiled.
#pragma once

#include <string>

namespace engine {

struct GLShaderSources {
    // Lit or unlit flat-shaded meshes, instanced: per-instance matrix, colour, glow and saturation.
    static const char* const kMeshVertex;
    static const char* const kMeshFragment;
    // Round soft discs on the ground, instanced.
    static const char* const kBlobShadowVertex;
    static const char* const kBlobShadowFragment;
    // Pre-transformed coloured, textured triangles: sprites, lines and interface quads.
    static const char* const kColorTextureVertex;
    static const char* const kColorTextureFragment;
    // Camera-facing particle quads, instanced.
    static const char* const kParticleVertex;
    static const char* const kParticleFragment;
    // A mesh grown by a width in pixels all round, its depth pulled a little toward the camera so
    // the ring it makes around the mesh clears the ground it lies over.
    static const char* const kOutlineVertex;
    static const char* const kOutlineFragment;

    // `body` with the version line for the running context in front.
    static std::string Compose(bool openGLES, const char* body);
};

}  // namespace engine
