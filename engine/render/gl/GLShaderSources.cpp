/*
 * Holds the GLSL text of the OpenGL backend's programs as vertex and fragment bodies without a
 * version line, which Compose puts in front to suit the context. A pair works together by name:
 * what the vertex body declares as out, the fragment body declares as in with the same type, so
 * both change together. Attribute locations are written into the text, and the vertex buffers must
 * be laid out to match. Names starting with i_ carry values of one instance, those with u_ hold
 * for the whole draw.
 */
#include "engine/render/gl/GLShaderSources.h"

namespace engine {

// The body must be non-null and must not bring its own #version, because GLSL accepts that
// directive only ahead of all other code.
std::string GLShaderSources::Compose(bool openGLES, const char* body) {
    if (openGLES) {
        // GLSL ES gives fragment shaders no default float precision, so without these statements
        // the fragment bodies would not compile on ES.
        return std::string("#version 300 es\nprecision highp float;\nprecision highp int;\n") + body;
    }
    return std::string("#version 330 core\n") + body;
}

// Attribute locations are fixed so one vertex array per mesh serves every program: 0 position,
// 1 normal, 2 colour, 3 texture coordinates, 4 the outline's growth (OutlineGeometry), 5 to 11 the
// instance.
const char* const GLShaderSources::kMeshVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec2 a_uv;
layout(location = 5) in vec4 i_model0;
layout(location = 6) in vec4 i_model1;
layout(location = 7) in vec4 i_model2;
layout(location = 8) in vec4 i_model3;
layout(location = 9) in vec4 i_color;
layout(location = 10) in vec4 i_emission;
layout(location = 11) in vec4 i_params;

uniform mat4 u_viewProjection;
uniform vec4 u_color;
uniform vec4 u_emission;
uniform float u_hsvS;
uniform vec4 u_textureST;

out vec3 v_normal;
out vec4 v_color;
out vec2 v_uv;
out vec3 v_emission;
out float v_hsvS;

void main() {
    mat4 model = mat4(i_model0, i_model1, i_model2, i_model3);
    gl_Position = u_viewProjection * (model * vec4(a_position, 1.0));
    // The inverse transpose keeps normals square to their faces under non-uniform scale.
    v_normal = transpose(inverse(mat3(model))) * a_normal;
    // The instance's values replace the material's where its flags say so.
    v_color = mix(u_color, i_color, i_params.y) * a_color;
    v_emission = mix(u_emission.rgb, i_emission.rgb, i_params.z);
    v_hsvS = mix(u_hsvS, i_params.x, i_params.w);
    v_uv = a_uv * u_textureST.xy + u_textureST.zw;
}
)";

// Worked example: colour (1.0, 0.5, 0.5) has s = 0.5; an offset of 0.25 makes the target 0.75 and
// k = 1.5, giving (1.0, 0.25, 0.25). A grey has s = 0 and stays grey whatever the offset, as it
// has no hue to strengthen. Emission is added last, so neither light nor saturation alters it.
// u_lightDirection points the way the light travels and must have unit length, since only the
// normal is normalised here.
const char* const GLShaderSources::kMeshFragment = R"(
in vec3 v_normal;
in vec4 v_color;
in vec2 v_uv;
in vec3 v_emission;
in float v_hsvS;

uniform sampler2D u_mainTex;
uniform vec3 u_lightDirection;
uniform vec3 u_lightColor;
uniform vec3 u_ambient;
uniform float u_lit;

layout(location = 0) out vec4 o_color;

// In HSV every channel lies (value - channel) = value * saturation * f(hue) below the brightest,
// so scaling that gap changes the saturation and keeps hue and value.
vec3 OffsetSaturation(vec3 c, float offset) {
    float v = max(c.r, max(c.g, c.b));
    float lo = min(c.r, min(c.g, c.b));
    float s = v > 0.0 ? (v - lo) / v : 0.0;
    float target = clamp(s + offset, 0.0, 1.0);
    float k = s > 0.00001 ? target / s : 0.0;
    return vec3(v) - (vec3(v) - c) * k;
}

void main() {
    vec4 albedo = v_color * texture(u_mainTex, v_uv);
    vec3 rgb = albedo.rgb;
    if (u_lit > 0.5) {
        float diffuse = max(dot(normalize(v_normal), -u_lightDirection), 0.0);
        rgb *= u_ambient + u_lightColor * diffuse;
    }
    rgb = OffsetSaturation(rgb, v_hsvS) + v_emission;
    o_color = vec4(rgb, albedo.a);
}
)";

// The quad lies flat in the XZ plane at the height i_shadow.y. With i_shadow.w = 2, corner (1, -1)
// lands 2 units along x and -2 along z from the centre.
const char* const GLShaderSources::kBlobShadowVertex = R"(
layout(location = 0) in vec2 a_corner;
layout(location = 1) in vec4 i_shadow;
layout(location = 2) in float i_opacity;

uniform mat4 u_viewProjection;

out vec2 v_local;
out float v_opacity;

void main() {
    vec3 p = i_shadow.xyz + vec3(a_corner.x, 0.0, a_corner.y) * i_shadow.w;
    gl_Position = u_viewProjection * vec4(p, 1.0);
    v_local = a_corner;
    v_opacity = i_opacity;
}
)";

// Opacity is full up to half the radius and reaches zero at 1, so corners are expected at -1 and
// 1. At 0.75 the fade is one half: opacity 0.8 gives alpha 0.4. Discarding the rest keeps the
// quad's empty corners from writing depth or colour.
const char* const GLShaderSources::kBlobShadowFragment = R"(
in vec2 v_local;
in float v_opacity;

uniform vec3 u_shadowColor;

layout(location = 0) out vec4 o_color;

void main() {
    float a = v_opacity * (1.0 - smoothstep(0.5, 1.0, length(v_local)));
    if (a <= 0.0) discard;
    o_color = vec4(u_shadowColor, a);
}
)";

// u_matrix is the whole transform to clip space, so it alone decides which space the positions are
// in.
const char* const GLShaderSources::kColorTextureVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec2 a_uv;

uniform mat4 u_matrix;

out vec4 v_color;
out vec2 v_uv;

void main() {
    gl_Position = u_matrix * vec4(a_position, 1.0);
    v_color = a_color;
    v_uv = a_uv;
}
)";

// The texture always multiplies the colour, so an untextured draw needs a white texture bound.
const char* const GLShaderSources::kColorTextureFragment = R"(
in vec4 v_color;
in vec2 v_uv;

uniform sampler2D u_texture;

layout(location = 0) out vec4 o_color;

void main() {
    o_color = v_color * texture(u_texture, v_uv);
}
)";

// i_particle.w is the full width, halved because corners run from -1 to 1: size 3 puts corner (1,
// -1) 1.5 units along u_right and 1.5 against u_up. Both axes must have unit length for that to
// hold.
const char* const GLShaderSources::kParticleVertex = R"(
layout(location = 0) in vec2 a_corner;
layout(location = 1) in vec4 i_particle;
layout(location = 2) in vec4 i_color;

uniform mat4 u_viewProjection;
uniform vec3 u_right;
uniform vec3 u_up;

out vec2 v_local;
out vec4 v_color;

void main() {
    float half_size = i_particle.w * 0.5;
    vec3 p = i_particle.xyz + (u_right * a_corner.x + u_up * a_corner.y) * half_size;
    gl_Position = u_viewProjection * vec4(p, 1.0);
    v_local = a_corner;
    v_color = i_color;
}
)";

// Corners from -1 to 1 map to texture coordinates 0 to 1. The round fade multiplies the texture's
// own alpha, leaving half of it at radius 0.8.
const char* const GLShaderSources::kParticleFragment = R"(
in vec2 v_local;
in vec4 v_color;

uniform sampler2D u_texture;
uniform float u_round;

layout(location = 0) out vec4 o_color;

void main() {
    vec4 c = v_color * texture(u_texture, v_local * 0.5 + 0.5);
    if (u_round > 0.5) c.a *= 1.0 - smoothstep(0.6, 1.0, length(v_local));
    if (c.a <= 0.0) discard;
    o_color = c;
}
)";

// The normal matrix changes lengths, so the turned direction gets back the length of a_grow; a
// zero a_grow stays put. With u_pixelSpan 0.002 and clip w 10, a pixel spans 0.02 units, so width
// 3 moves a unit a_grow by 0.06. Screen position comes from the grown point and depth from the
// nearer one, each multiplied by clip.w to survive the perspective divide. Capping the bias at
// half the eye distance keeps the nearer point from passing the camera; an orthographic view has
// no such distance. Clamping z stops the bias from pushing the ring through the near plane.
const char* const GLShaderSources::kOutlineVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 4) in vec3 a_grow;

uniform mat4 u_model;
// Turns model directions into world directions square to the same faces under any scale.
uniform mat3 u_normalMatrix;
uniform mat4 u_viewProjection;
uniform float u_width;
// World units one pixel spans per unit of clip w (w is the distance along the view for a
// perspective camera, 1 for an orthographic one).
uniform float u_pixelSpan;
// How many pixels' worth of world the ring's depth is pulled toward the camera.
uniform float u_depthBiasPixels;
uniform vec3 u_cameraPosition;
uniform vec3 u_cameraForward;
uniform float u_orthographic;

void main() {
    vec4 world = u_model * vec4(a_position, 1.0);
    vec4 clip = u_viewProjection * world;
    float pixel = u_pixelSpan * max(clip.w, 0.0);  // world units across one pixel here

    // Grown in the world by as many units as `u_width` pixels span at this depth, the mesh's
    // silhouette lies that many pixels outside its own all round.
    float growLength = length(a_grow);
    vec3 grow = u_normalMatrix * a_grow;
    float turned = length(grow);
    grow = turned > 0.000001 ? grow * (growLength / turned) : vec3(0.0);
    vec4 grown = u_viewProjection * vec4(world.xyz + grow * (u_width * pixel), 1.0);

    // The ring lies flat on the screen at the depth of the edge it grows from, so where it passes
    // over the ground in front of the object's foot it would sink under it. Its depth is that of
    // a point a little nearer the camera on the same line of sight: enough to clear the ground
    // under the ring, far too little to clear another object standing in front.
    vec3 towardEye = u_orthographic > 0.5 ? -u_cameraForward : u_cameraPosition - world.xyz;
    float eyeDistance = length(towardEye);
    float bias = u_depthBiasPixels * pixel;
    if (u_orthographic < 0.5) bias = min(bias, 0.5 * eyeDistance);
    vec4 nearer = u_viewProjection * vec4(world.xyz + towardEye / max(eyeDistance, 0.000001) * bias, 1.0);

    if (clip.w > 0.000001 && grown.w > 0.000001 && nearer.w > 0.000001) {
        clip.xy = grown.xy / grown.w * clip.w;
        clip.z = clamp(nearer.z / nearer.w, -1.0, 1.0) * clip.w;
    }
    gl_Position = clip;
}
)";

// Every covered pixel gets the same colour, the object's own area included, so nothing here cuts
// the ring's inside out.
const char* const GLShaderSources::kOutlineFragment = R"(
uniform vec4 u_color;

layout(location = 0) out vec4 o_color;

void main() {
    o_color = u_color;
}
)";

}  // namespace engine
