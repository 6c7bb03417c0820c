/*
 * Draws the engine's frames with OpenGL 3.3 or OpenGL ES 3.0 on the context that is current.
 * Create builds the programs and vertex arrays in State; a frame then runs BeginFrame, for each
 * camera BeginCamera, its draws and EndCamera, then DrawScreenQuads and EndFrame. BeginCamera
 * fills the uniforms that hold for a whole camera, while each draw sets its own blend, depth and
 * culling, since GL keeps whatever the last one left. Meshes, textures and still batches are
 * copied to the GPU on first use, again when their version changes, and released by Sweep once
 * unused.
 */
#include "engine/render/gl/GLRenderBackend.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Log.h"
#include "engine/render/LineGeometry.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/OutlineGeometry.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Texture2D.h"
#include "engine/render/gl/GLShaderSources.h"

namespace engine {

namespace {

// Vertex attribute locations shared by every program (see GLShaderSources.cpp).
constexpr GLuint kPosition = 0;
constexpr GLuint kNormal = 1;
constexpr GLuint kColor = 2;
constexpr GLuint kUV = 3;
constexpr GLuint kOutlineGrow = 4;
// Seven slots: the four columns of the model matrix (5 to 8), then colour, emission and params (9
// to 11). The range must span exactly what DrawMeshInstances enables, as it switches the same
// range off again.
constexpr GLuint kInstanceFirst = 5;
constexpr GLuint kInstanceLast = 11;
// GPU copies not drawn for this many frames are released; checked every kSweepEvery frames.
constexpr uint64_t kKeepFrames = 300;
constexpr uint64_t kSweepEvery = 60;
// A mesh vertex on the GPU: position, normal, colour, texture coordinates, outline growth.
constexpr int kMeshFloats = 3 + 3 + 4 + 2 + 3;

const void* ByteOffset(size_t bytes) {
    return reinterpret_cast<const void*>(static_cast<uintptr_t>(bytes));
}

// The pre-transformed vertex of sprites, lines and interface quads.
struct StreamVertex {
    Vector3 position;
    Color color;
    Vector2 uv;
};

Vector3 AsPoint3(Vector2 p) {
    return {p.x, p.y, 0};
}
Vector3 AsPoint3(Vector3 p) {
    return p;
}

// Returns 0 on failure, after logging the driver's message and deleting the shader; on success the
// caller owns the shader object.
GLuint CompileShader(GLenum type, const std::string& source, const char* label) {
    const GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        std::string info(static_cast<size_t>(std::max(length, 1)), '\0');
        glGetShaderInfoLog(shader, length, nullptr, info.data());
        Log::Error(std::string("[ERROR] OpenGL: the ") + label +
                   (type == GL_VERTEX_SHADER ? " vertex" : " fragment") +
                   " shader does not compile: " + info);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Owns one GL program and remembers its uniform locations. It can't be copied, because two owners
// would delete the same program twice. Uniform values live in the program and survive a switch to
// another, so BeginCamera can set the camera's values once.
class Program {
  public:
    Program() = default;
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    ~Program() {
        if (id_ != 0) glDeleteProgram(id_);
    }

    // Both stages are compiled before either result is looked at, so one run logs the errors of
    // both. Call it once per object: id_ is overwritten, not released, by another call.
    bool Build(bool es, const char* vertex, const char* fragment, const char* label) {
        const GLuint vs = CompileShader(GL_VERTEX_SHADER, GLShaderSources::Compose(es, vertex), label);
        const GLuint fs = CompileShader(GL_FRAGMENT_SHADER, GLShaderSources::Compose(es, fragment), label);
        if (vs == 0 || fs == 0) {
            if (vs != 0) glDeleteShader(vs);
            if (fs != 0) glDeleteShader(fs);
            return false;
        }
        id_ = glCreateProgram();
        glAttachShader(id_, vs);
        glAttachShader(id_, fs);
        glLinkProgram(id_);
        // The program keeps attached shaders alive, so this only drops our own hold; GL frees them
        // with the program. If linking fails, id_ stays set and the destructor deletes it.
        glDeleteShader(vs);
        glDeleteShader(fs);
        GLint ok = GL_FALSE;
        glGetProgramiv(id_, GL_LINK_STATUS, &ok);
        if (ok != GL_TRUE) {
            GLint length = 0;
            glGetProgramiv(id_, GL_INFO_LOG_LENGTH, &length);
            std::string info(static_cast<size_t>(std::max(length, 1)), '\0');
            glGetProgramInfoLog(id_, length, nullptr, info.data());
            Log::Error(std::string("[ERROR] OpenGL: the ") + label + " program does not link: " + info);
            return false;
        }
        return true;
    }

    void Use() const { glUseProgram(id_); }

    // Locations are looked up once; a uniform the compiler dropped reads -1, which GL ignores.
    GLint Uniform(const char* name) {
        auto it = uniforms_.find(name);
        if (it == uniforms_.end()) it = uniforms_.emplace(name, glGetUniformLocation(id_, name)).first;
        return it->second;
    }
    // glUniform calls write to the program in use, so Use() has to come before Set. glm stores
    // matrices by columns as GL does, hence no transpose.
    void Set(const char* name, const Matrix4x4& m) {
        glUniformMatrix4fv(Uniform(name), 1, GL_FALSE, glm::value_ptr(m));
    }
    void Set(const char* name, const glm::mat3& m) {
        glUniformMatrix3fv(Uniform(name), 1, GL_FALSE, glm::value_ptr(m));
    }
    void Set(const char* name, Vector4 v) { glUniform4f(Uniform(name), v.x, v.y, v.z, v.w); }
    void Set(const char* name, Color c) { glUniform4f(Uniform(name), c.r, c.g, c.b, c.a); }
    void Set(const char* name, Vector3 v) { glUniform3f(Uniform(name), v.x, v.y, v.z); }
    void Set(const char* name, Vector2 v) { glUniform2f(Uniform(name), v.x, v.y); }
    void Set(const char* name, float f) { glUniform1f(Uniform(name), f); }
    void SetSampler(const char* name, int unit) { glUniform1i(Uniform(name), unit); }

  private:
    GLuint id_ = 0;
    std::unordered_map<std::string, GLint> uniforms_;
};

struct GpuMesh {
    GLuint vao = 0;
    GLuint vbo = 0;
    GLuint ebo = 0;
    uint64_t version = 0;
    std::vector<std::pair<uint32_t, uint32_t>> subMeshes;  // first index, index count
    uint64_t lastUsed = 0;
};

// An instance buffer that keeps its store between uploads, so capacity only grows. For a still
// batch, version is the one last uploaded; 0 means none yet, as batches of version 0 are streamed
// instead.
struct GpuBuffer {
    GLuint vbo = 0;
    size_t capacity = 0;  // bytes
    uint64_t version = 0;
    uint64_t lastUsed = 0;
};

// Texture versions start at 1, so the 0 here makes the first UseTexture upload.
struct GpuTexture {
    GLuint id = 0;
    uint64_t version = 0;
    uint64_t lastUsed = 0;
};

// Sets how a draw's colour mixes with the target. Additive adds colour times alpha and leaves the
// target's alpha alone: 0.8 at alpha 0.5 adds 0.4.
void SetBlend(RenderMode mode) {
    switch (mode) {
        case RenderMode::Opaque:
            glDisable(GL_BLEND);
            break;
        case RenderMode::Transparent:
            glEnable(GL_BLEND);
            // Colour blends by alpha; the target's alpha only grows, so the screen stays opaque.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case RenderMode::Additive:
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            break;
    }
}

// The depth mask also governs glClear, so a draw that leaves it off would stop the next depth
// clear; BeginFrame and BeginCamera therefore switch it on first. With the test off, GL writes no
// depth whatever `write` says.
void SetDepth(bool test, bool write) {
    if (test) {
        glEnable(GL_DEPTH_TEST);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    glDepthMask(write ? GL_TRUE : GL_FALSE);
}

void SetCulling(bool cull) {
    if (cull) {
        glEnable(GL_CULL_FACE);
    } else {
        glDisable(GL_CULL_FACE);
    }
}

// Uploads `bytes` into `vbo`, growing it when needed.
void Upload(GpuBuffer& buffer, const void* data, size_t bytes) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer.vbo);
    // A larger upload replaces the store under the same buffer name, so vertex arrays that point
    // at it stay valid. A smaller one overwrites the front; the old bytes behind it lie beyond the
    // draw's instance count.
    if (bytes > buffer.capacity) {
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), data, GL_DYNAMIC_DRAW);
        buffer.capacity = bytes;
    } else {
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
    }
}

void StreamUpload(GLuint vbo, const void* data, size_t bytes) {
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    // A fresh store each time, so the driver need not wait for last frame's draw.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), data, GL_STREAM_DRAW);
}

}  // namespace

// Holds the GL objects, the caches and the progress of the current frame. inCamera guards the
// draws that need a camera, frame counts from 1 and dates the cache entries, and the vectors at
// the end are scratch space whose memory is reused from draw to draw.
struct GLRenderBackend::State {
    bool es = false;
    std::string version;
    std::string name;
    Program mesh, blob, colorTexture, particle, outline;

    GLuint cornerVbo = 0;  // a quad's four corners from (-1, -1) to (1, 1), as a strip
    GLuint blobVao = 0;
    GpuBuffer blobInstances;
    GLuint particleVao = 0;
    GpuBuffer particleInstances;
    GLuint streamVao = 0;
    GLuint streamVbo = 0;
    GLuint streamInstanceVbo = 0;

    std::unordered_map<uint64_t, GpuMesh> meshes;
    std::unordered_map<uint64_t, GpuBuffer> batches;
    std::unordered_map<uint64_t, GpuTexture> textures;

    uint64_t frame = 0;
    FrameInfo frameInfo;
    CameraState camera;
    Matrix4x4 viewProjection{1.0f};
    bool inCamera = false;
    int errorsReported = 0;
    // The last stencil value an outline took this frame.
    int outlineStencil = 0;

    std::vector<ColorVertex> ribbon;
    std::vector<StreamVertex> stream;
    std::vector<float> meshScratch;

    State() = default;
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    // Needs the context that made the objects to be current. GL ignores names that are 0, so this
    // also cleans up after an Init that stopped part way. The programs delete themselves after
    // this body.
    ~State() {
        for (auto& [id, m] : meshes) {
            glDeleteVertexArrays(1, &m.vao);
            glDeleteBuffers(1, &m.vbo);
            glDeleteBuffers(1, &m.ebo);
        }
        for (auto& [id, b] : batches)
            glDeleteBuffers(1, &b.vbo);
        for (auto& [id, t] : textures)
            glDeleteTextures(1, &t.id);
        const GLuint buffers[] = {cornerVbo, blobInstances.vbo, particleInstances.vbo, streamVbo,
                                  streamInstanceVbo};
        glDeleteBuffers(5, buffers);
        const GLuint arrays[] = {blobVao, particleVao, streamVao};
        glDeleteVertexArrays(3, arrays);
    }

    // Needs es to be set already. The && chain stops at the first program that fails, and false
    // makes Create drop the whole State.
    bool Init() {
        const bool built =
            mesh.Build(es, GLShaderSources::kMeshVertex, GLShaderSources::kMeshFragment, "mesh") &&
            blob.Build(es, GLShaderSources::kBlobShadowVertex, GLShaderSources::kBlobShadowFragment,
                       "blob shadow") &&
            colorTexture.Build(es, GLShaderSources::kColorTextureVertex,
                               GLShaderSources::kColorTextureFragment, "sprite") &&
            particle.Build(es, GLShaderSources::kParticleVertex, GLShaderSources::kParticleFragment,
                           "particle") &&
            outline.Build(es, GLShaderSources::kOutlineVertex, GLShaderSources::kOutlineFragment, "outline");
        if (!built) return false;
        // Samplers get texture unit 0 once, since BindTexture binds there and a program keeps its
        // uniforms.
        for (Program* p : {&mesh, &colorTexture, &particle}) {
            p->Use();
            p->SetSampler(p == &mesh ? "u_mainTex" : "u_texture", 0);
        }

        const float corners[] = {-1, -1, -1, 1, 1, -1, 1, 1};
        glGenBuffers(1, &cornerVbo);
        glBindBuffer(GL_ARRAY_BUFFER, cornerVbo);
        glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);

        // Blob shadows: corner, then (centre, radius) and opacity per instance.
        glGenVertexArrays(1, &blobVao);
        glGenBuffers(1, &blobInstances.vbo);
        // A vertex array records the buffer bound at each glVertexAttribPointer call, so the order
        // of the binds below decides which attribute reads which buffer.
        glBindVertexArray(blobVao);
        glBindBuffer(GL_ARRAY_BUFFER, cornerVbo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
        glBindBuffer(GL_ARRAY_BUFFER, blobInstances.vbo);
        glBufferData(GL_ARRAY_BUFFER, sizeof(BlobShadow), nullptr, GL_DYNAMIC_DRAW);
        blobInstances.capacity = sizeof(BlobShadow);
        glEnableVertexAttribArray(1);
        // Reads four floats from center onwards, so the radius must directly follow the centre in
        // BlobShadow.
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(BlobShadow),
                              ByteOffset(offsetof(BlobShadow, center)));
        // A divisor of 1 moves on once per instance; the corner keeps the default 0 and moves on
        // per vertex.
        glVertexAttribDivisor(1, 1);
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, sizeof(BlobShadow),
                              ByteOffset(offsetof(BlobShadow, opacity)));
        glVertexAttribDivisor(2, 1);

        // Particles: corner, then (position, size) and colour per instance.
        glGenVertexArrays(1, &particleVao);
        glGenBuffers(1, &particleInstances.vbo);
        glBindVertexArray(particleVao);
        glBindBuffer(GL_ARRAY_BUFFER, cornerVbo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
        glBindBuffer(GL_ARRAY_BUFFER, particleInstances.vbo);
        glBufferData(GL_ARRAY_BUFFER, sizeof(ParticleInstance), nullptr, GL_DYNAMIC_DRAW);
        particleInstances.capacity = sizeof(ParticleInstance);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
                              ByteOffset(offsetof(ParticleInstance, position)));
        glVertexAttribDivisor(1, 1);
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
                              ByteOffset(offsetof(ParticleInstance, color)));
        glVertexAttribDivisor(2, 1);

        // Pre-transformed triangles.
        glGenVertexArrays(1, &streamVao);
        glGenBuffers(1, &streamVbo);
        glBindVertexArray(streamVao);
        glBindBuffer(GL_ARRAY_BUFFER, streamVbo);
        glEnableVertexAttribArray(kPosition);
        glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(StreamVertex),
                              ByteOffset(offsetof(StreamVertex, position)));
        glEnableVertexAttribArray(kColor);
        glVertexAttribPointer(kColor, 4, GL_FLOAT, GL_FALSE, sizeof(StreamVertex),
                              ByteOffset(offsetof(StreamVertex, color)));
        glEnableVertexAttribArray(kUV);
        glVertexAttribPointer(kUV, 2, GL_FLOAT, GL_FALSE, sizeof(StreamVertex),
                              ByteOffset(offsetof(StreamVertex, uv)));

        glGenBuffers(1, &streamInstanceVbo);
        glBindVertexArray(0);

        // Clockwise fronts, as the engine's meshes are wound.
        glFrontFace(GL_CW);
        glCullFace(GL_BACK);
        // Equal depth passes, so a sub-mesh drawn again with an extra material isn't rejected by
        // its own first pass.
        glDepthFunc(GL_LEQUAL);
        return true;
    }

    // Finds or creates the GPU copy of a mesh, marks it used in this frame and uploads it when the
    // version differs. A new entry has version 0, so a mesh must report another value to be
    // uploaded. The reference stays good while other meshes are added, as unordered_map doesn't
    // move its elements, until Sweep erases the entry.
    GpuMesh& UseMesh(const Mesh& m) {
        GpuMesh& g = meshes[m.id()];
        g.lastUsed = frame;
        if (g.vao == 0) {
            glGenVertexArrays(1, &g.vao);
            glGenBuffers(1, &g.vbo);
            glGenBuffers(1, &g.ebo);
        }
        if (g.version == m.version()) return g;
        g.version = m.version();

        const auto& positions = m.vertices();
        const size_t n = positions.size();
        std::vector<Vector3> normals = m.normals();
        // Data that doesn't match the vertex count is replaced as a whole: normals by up, colours
        // by white, texture coordinates by 0. GrowDirections must return one entry per vertex, as
        // the loop indexes it by i.
        if (normals.size() != n) normals.assign(n, math::kUp);
        const bool hasColors = m.colors().size() == n;
        const bool hasUV = m.uv().size() == n;
        const std::vector<Vector3> grow = OutlineGeometry::GrowDirections(positions, normals);
        meshScratch.resize(n * kMeshFloats);
        for (size_t i = 0; i < n; ++i) {
            float* v = &meshScratch[i * kMeshFloats];
            const Color c = hasColors ? m.colors()[i] : Color::White();
            const Vector2 t = hasUV ? m.uv()[i] : Vector2(0);
            const float values[kMeshFloats] = {positions[i].x,
                                               positions[i].y,
                                               positions[i].z,
                                               normals[i].x,
                                               normals[i].y,
                                               normals[i].z,
                                               c.r,
                                               c.g,
                                               c.b,
                                               c.a,
                                               t.x,
                                               t.y,
                                               grow[i].x,
                                               grow[i].y,
                                               grow[i].z};
            std::copy(std::begin(values), std::end(values), v);
        }
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(meshScratch.size() * sizeof(float)),
                     meshScratch.data(), GL_STATIC_DRAW);
        // 15 floats make 60 bytes per vertex. The table below counts offsets in floats and must
        // keep the order of `values`: the colour at 6 starts at byte 24.
        const GLsizei stride = kMeshFloats * sizeof(float);
        const struct {
            GLuint location;
            GLint size;
            size_t offset;
        } attributes[] = {
            {kPosition, 3, 0}, {kNormal, 3, 3}, {kColor, 4, 6}, {kUV, 2, 10}, {kOutlineGrow, 3, 12}};
        for (const auto& a : attributes) {
            glEnableVertexAttribArray(a.location);
            glVertexAttribPointer(a.location, a.size, GL_FLOAT, GL_FALSE, stride,
                                  ByteOffset(a.offset * sizeof(float)));
        }
        const std::vector<uint32_t> indices = m.triangles();
        g.subMeshes.clear();
        // Sub-meshes are ranges in one index buffer: counts of 6 and 12 give (0, 6) and (6, 12).
        // This relies on triangles() joining them in the same order. Empty ones keep their place,
        // so positions still match batch.subMesh.
        uint32_t first = 0;
        for (int s = 0; s < m.subMeshCount(); ++s) {
            const uint32_t count = static_cast<uint32_t>(m.GetTriangles(s).size());
            g.subMeshes.emplace_back(first, count);
            first += count;
        }
        // The index buffer binding belongs to the vertex array, so this must happen while g.vao is
        // bound; the draws then need only bind the array.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
                     indices.data(), GL_STATIC_DRAW);
        glBindVertexArray(0);
        return g;
    }

    // Leaves the texture bound to the active unit. Null stands for the shared white texture, so
    // draws without a picture use the same path.
    GLuint UseTexture(const Texture2D* texture) {
        if (texture == nullptr) texture = Texture2D::whiteTexture().get();
        GpuTexture& g = textures[texture->id()];
        g.lastUsed = frame;
        if (g.id == 0) glGenTextures(1, &g.id);
        glBindTexture(GL_TEXTURE_2D, g.id);
        // Filter and wrap changes raise the version too, so they are applied here together with
        // the pixels.
        if (g.version != texture->version()) {
            g.version = texture->version();
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            // Rows from the bottom up, as GL expects them.
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width(), texture->height(), 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, texture->rawData().data());
            // Only level 0 is uploaded, so these must be filters without mipmaps; a mipmap filter
            // would leave the texture incomplete.
            const GLint filter = texture->filterMode() == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
            const GLint wrap = texture->wrapMode() == TextureWrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        }
        return g.id;
    }

    void BindTexture(const Texture2D* texture) {
        glActiveTexture(GL_TEXTURE0);
        UseTexture(texture);
    }

    // Draws `stream` as triangles with the coloured-texture program.
    void DrawStream(const Matrix4x4& matrix, const Texture2D* texture) {
        if (stream.empty()) return;
        colorTexture.Use();
        colorTexture.Set("u_matrix", matrix);
        BindTexture(texture);
        glBindVertexArray(streamVao);
        StreamUpload(streamVbo, stream.data(), stream.size() * sizeof(StreamVertex));
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(stream.size()));
        glBindVertexArray(0);
    }

    // Consecutive quads of one texture go in one draw, in the order given.
    template <class Quad>
    void DrawInterfaceQuads(std::span<const Quad> quads, const Matrix4x4& matrix) {
        // Quads are merged only with their neighbours, since grouping by texture would change what
        // covers what: textures A, A, B, A make three draws. The inner loop takes at least one
        // quad, so i moves on in each round.
        size_t i = 0;
        while (i < quads.size()) {
            const Texture2D* texture = quads[i].texture;
            stream.clear();
            for (; i < quads.size() && quads[i].texture == texture; ++i) {
                const Quad& q = quads[i];
                const Color c{q.color.r, q.color.g, q.color.b, q.color.a * math::Clamp01(q.opacity)};
                auto corner = [&](size_t k) { return StreamVertex{AsPoint3(q.corners[k]), c, q.uv[k]}; };
                // Corners go around a convex quad, so a fan from the first covers it.
                stream.insert(stream.end(),
                              {corner(0), corner(1), corner(2), corner(0), corner(2), corner(3)});
            }
            DrawStream(matrix, texture);
        }
    }

    void Sweep() {
        // The second test keeps the unsigned subtraction below from wrapping in the first frames.
        // At frame 360 oldest is 60: a mesh last used in frame 59 goes, one used in frame 60
        // stays. A freed copy is uploaded again when next drawn.
        if (frame % kSweepEvery != 0 || frame < kKeepFrames) return;
        const uint64_t oldest = frame - kKeepFrames;
        std::erase_if(meshes, [oldest](auto& e) {
            if (e.second.lastUsed >= oldest) return false;
            glDeleteVertexArrays(1, &e.second.vao);
            glDeleteBuffers(1, &e.second.vbo);
            glDeleteBuffers(1, &e.second.ebo);
            return true;
        });
        std::erase_if(batches, [oldest](auto& e) {
            if (e.second.lastUsed >= oldest) return false;
            glDeleteBuffers(1, &e.second.vbo);
            return true;
        });
        std::erase_if(textures, [oldest](auto& e) {
            if (e.second.lastUsed >= oldest) return false;
            glDeleteTextures(1, &e.second.id);
            return true;
        });
    }
};

// Returns null when the context is too old or a program fails to build. es has to be known before
// Init, because it selects the shader text.
std::unique_ptr<GLRenderBackend> GLRenderBackend::Create() {
    auto state = std::make_unique<State>();
    state->es = !epoxy_is_desktop_gl();
    const int version = epoxy_gl_version();
    // epoxy gives major * 10 + minor, so 3.3 reads as 33. A version of 31 is enough for ES but not
    // on the desktop.
    if (state->es ? version < 30 : version < 33) {
        Log::Error("[ERROR] OpenGL: the context offers version " + std::to_string(version / 10) + "." +
                   std::to_string(version % 10) + "; " + (state->es ? "OpenGL ES 3.0" : "OpenGL 3.3") +
                   " is needed");
        return nullptr;
    }
    const GLubyte* text = glGetString(GL_VERSION);
    state->version = text != nullptr ? reinterpret_cast<const char*>(text) : "unknown";
    state->name = state->es ? "OpenGL ES" : "OpenGL";
    if (!state->Init()) return nullptr;
    return std::make_unique<GLRenderBackend>(Key(), std::move(state));
}

GLRenderBackend::GLRenderBackend(Key /*key*/, std::unique_ptr<State> state) : state_(std::move(state)) {}

GLRenderBackend::~GLRenderBackend() = default;

const char* GLRenderBackend::name() const {
    return state_->name.c_str();
}

const std::string& GLRenderBackend::versionString() const {
    return state_->version;
}

bool GLRenderBackend::openGLES() const {
    return state_->es;
}

int GLRenderBackend::cachedMeshCount() const {
    return static_cast<int>(state_->meshes.size());
}
int GLRenderBackend::cachedTextureCount() const {
    return static_cast<int>(state_->textures.size());
}
int GLRenderBackend::cachedBatchCount() const {
    return static_cast<int>(state_->batches.size());
}

// Clears the default framebuffer to opaque black. The scissor and the colour, depth and stencil
// masks all limit glClear, and the last frame's draws may have left some of them changed, so they
// are reset first.
void GLRenderBackend::BeginFrame(const FrameInfo& frame) {
    State& s = *state_;
    ++s.frame;
    s.frameInfo = frame;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, frame.width, frame.height);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    glClearColor(0, 0, 0, 1);
    // glClearDepthf only joined desktop GL in 4.1.
    if (s.es) {
        glClearDepthf(1.0f);
    } else {
        glClearDepth(1.0);
    }
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    // Matches the stencil just cleared to 0, so the first outline of the frame takes 1.
    s.outlineStencil = 0;
}

// Restricts drawing to the camera's rectangle, clears as it asks and fills the uniforms shared by
// its draws. Until this has run, the world draws return without drawing.
void GLRenderBackend::BeginCamera(const CameraState& camera) {
    State& s = *state_;
    s.camera = camera;
    s.viewProjection = camera.projection * camera.view;
    s.inCamera = true;
    const GLint x = static_cast<GLint>(std::lround(camera.pixelRect.x));
    const GLint y = static_cast<GLint>(std::lround(camera.pixelRect.y));
    const GLsizei w = static_cast<GLsizei>(std::lround(camera.pixelRect.width));
    const GLsizei h = static_cast<GLsizei>(std::lround(camera.pixelRect.height));
    glViewport(x, y, w, h);
    glScissor(x, y, w, h);
    glEnable(GL_SCISSOR_TEST);  // clears stay inside the camera's rectangle
    glDepthMask(GL_TRUE);
    // Clear flags other than the two below keep the colour and depth that earlier cameras drew.
    // The stencil isn't cleared here, because outline values go on rising from one camera to the
    // next.
    GLbitfield clear = 0;
    if (camera.clearFlags == CameraClearFlags::SolidColor) {
        const Color c = camera.backgroundColor;
        glClearColor(c.r, c.g, c.b, 1);
        clear = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
    } else if (camera.clearFlags == CameraClearFlags::Depth) {
        clear = GL_DEPTH_BUFFER_BIT;
    }
    if (clear != 0) glClear(clear);

    s.mesh.Use();
    s.mesh.Set("u_viewProjection", s.viewProjection);
    s.mesh.Set("u_lightDirection", math::Normalized(camera.lightDirection));
    // Without a light the shader gets black, so no colour from the previous camera remains in the
    // program.
    const Color light = camera.hasLight ? camera.lightColor : Color::Black();
    s.mesh.Set("u_lightColor", Vector3(light.r, light.g, light.b));
    s.mesh.Set("u_ambient", Vector3(camera.ambientColor.r, camera.ambientColor.g, camera.ambientColor.b));
    s.blob.Use();
    s.blob.Set("u_viewProjection", s.viewProjection);
    const Color shadow = RenderSettings::blobShadowColor();
    s.blob.Set("u_shadowColor", Vector3(shadow.r, shadow.g, shadow.b));
    s.particle.Use();
    s.particle.Set("u_viewProjection", s.viewProjection);
    s.particle.Set("u_right", camera.right);
    s.particle.Set("u_up", camera.up);
    s.outline.Use();
    s.outline.Set("u_viewProjection", s.viewProjection);
    const float viewportHeight = static_cast<float>(std::max<GLsizei>(h, 1));
    // The projection's vertical scale turns clip w into the world's height across the viewport.
    const float verticalScale = std::abs(camera.projection[1][1]);
    // An orthographic camera showing 10 units on 1000 pixels has a vertical scale of 0.2, so a
    // pixel spans 2 / (0.2 * 1000) = 0.01 units. In perspective the value is per unit of clip w.
    s.outline.Set("u_pixelSpan", verticalScale > 0 ? 2.0f / (verticalScale * viewportHeight) : 0.0f);
    s.outline.Set("u_cameraPosition", camera.position);
    s.outline.Set("u_cameraForward", camera.forward);
    // A perspective projection has no constant term in w; an orthographic one has w = 1.
    s.outline.Set("u_orthographic", camera.projection[3][3] > 0.5f ? 1.0f : 0.0f);
}

void GLRenderBackend::DrawMeshInstances(const MeshBatch& batch) {
    State& s = *state_;
    if (!s.inCamera || batch.mesh == nullptr || batch.material == nullptr || batch.instances.empty()) return;
    // The mesh must be uploaded before the range check, since UseMesh fills subMeshes.
    GpuMesh& mesh = s.UseMesh(*batch.mesh);
    if (batch.subMesh < 0 || static_cast<size_t>(batch.subMesh) >= mesh.subMeshes.size()) return;
    const auto [first, count] = mesh.subMeshes[static_cast<size_t>(batch.subMesh)];
    if (count == 0) return;

    const size_t bytes = batch.instances.size_bytes();
    GLuint instanceVbo;
    // Version 0 marks a batch that is sent anew on each draw. The others need a batchId of their
    // own, as two batches under one id would overwrite or reuse each other's data.
    if (batch.version != 0) {
        // Still batches stay on the GPU until their version moves.
        GpuBuffer& buffer = s.batches[batch.batchId];
        buffer.lastUsed = s.frame;
        if (buffer.vbo == 0) glGenBuffers(1, &buffer.vbo);
        if (buffer.version != batch.version) {
            Upload(buffer, batch.instances.data(), bytes);
            buffer.version = batch.version;
        }
        instanceVbo = buffer.vbo;
    } else {
        StreamUpload(s.streamInstanceVbo, batch.instances.data(), bytes);
        instanceVbo = s.streamInstanceVbo;
    }

    const Material& m = *batch.material;
    s.mesh.Use();
    s.mesh.Set("u_color", m.color());
    s.mesh.Set("u_emission", m.GetColor("_Emission"));
    s.mesh.Set("u_hsvS", m.GetFloat("_HSV_S"));
    const Vector2 scale = m.mainTextureScale();
    const Vector2 offset = m.mainTextureOffset();
    s.mesh.Set("u_textureST", Vector4(scale.x, scale.y, offset.x, offset.y));
    s.mesh.Set("u_lit", m.unlit() ? 0.0f : 1.0f);
    s.BindTexture(m.mainTexture().get());
    SetBlend(m.renderMode());
    // Only opaque materials write depth, so a transparent surface doesn't cut out what is drawn
    // behind it later.
    SetDepth(true, m.opaque());
    SetCulling(true);

    glBindVertexArray(mesh.vao);
    // Needed even after an upload: an unchanged still batch binds nothing above, so another buffer
    // may still be bound, and the attribute calls below record whichever one is.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    const GLsizei stride = sizeof(InstanceData);
    // The mesh's vertex array serves all batches of that mesh, so its instance attributes are
    // pointed at this batch's buffer on each draw. A matrix takes four consecutive locations, one
    // per column, 16 bytes apart.
    for (GLuint k = 0; k < 4; ++k) {
        glEnableVertexAttribArray(kInstanceFirst + k);
        glVertexAttribPointer(kInstanceFirst + k, 4, GL_FLOAT, GL_FALSE, stride,
                              ByteOffset(offsetof(InstanceData, model) + sizeof(Vector4) * k));
        glVertexAttribDivisor(kInstanceFirst + k, 1);
    }
    const size_t rest[] = {offsetof(InstanceData, color), offsetof(InstanceData, emission),
                           offsetof(InstanceData, params)};
    for (GLuint k = 0; k < 3; ++k) {
        glEnableVertexAttribArray(kInstanceFirst + 4 + k);
        glVertexAttribPointer(kInstanceFirst + 4 + k, 4, GL_FLOAT, GL_FALSE, stride, ByteOffset(rest[k]));
        glVertexAttribDivisor(kInstanceFirst + 4 + k, 1);
    }
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                            ByteOffset(first * sizeof(uint32_t)),
                            static_cast<GLsizei>(batch.instances.size()));
    // Outlines reuse this vertex array without instances.
    for (GLuint k = kInstanceFirst; k <= kInstanceLast; ++k)
        glDisableVertexAttribArray(k);
    glBindVertexArray(0);
}

void GLRenderBackend::DrawBlobShadows(std::span<const BlobShadow> shadows) {
    State& s = *state_;
    if (!s.inCamera || shadows.empty()) return;
    Upload(s.blobInstances, shadows.data(), shadows.size_bytes());
    s.blob.Use();
    SetBlend(RenderMode::Transparent);
    SetDepth(true, false);
    SetCulling(false);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pulls the discs slightly towards the viewer in depth, so they win against the ground they
    // lie on instead of flickering with it. The offset is switched off at the end, or it would
    // shift later draws too.
    glPolygonOffset(-1, -1);
    glBindVertexArray(s.blobVao);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(shadows.size()));
    glBindVertexArray(0);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

// Moves the corners to world space on the CPU, so that sprites with different matrices can share a
// draw. Blend, depth and culling are set once ahead of the loop because DrawStream doesn't touch
// them.
void GLRenderBackend::DrawSprites(std::span<const SpriteDraw> sprites) {
    State& s = *state_;
    if (!s.inCamera || sprites.empty()) return;
    SetBlend(RenderMode::Transparent);
    SetDepth(true, false);
    SetCulling(false);
    // Consecutive sprites with the same picture go in one draw; the order stays as given.
    size_t i = 0;
    while (i < sprites.size()) {
        const Texture2D* texture = sprites[i].texture;
        s.stream.clear();
        for (; i < sprites.size() && sprites[i].texture == texture; ++i) {
            const SpriteDraw& d = sprites[i];
            // A flip swaps the texture edges and leaves the shape alone: with flipX, u runs from 1
            // on the left to 0 on the right.
            const float u0 = d.flipX ? 1.0f : 0.0f, u1 = 1.0f - u0;
            const float v0 = d.flipY ? 1.0f : 0.0f, v1 = 1.0f - v0;
            auto corner = [&](float x, float y, float u, float v) {
                return StreamVertex{Vector3(d.model * Vector4(x, y, 0, 1)), d.color, {u, v}};
            };
            // Half a unit to each side; the model matrix carries the size. a, b, c, e go round the
            // quad, and its two triangles share the diagonal from a to c.
            const StreamVertex a = corner(-0.5f, -0.5f, u0, v0), b = corner(-0.5f, 0.5f, u0, v1);
            const StreamVertex c = corner(0.5f, 0.5f, u1, v1), e = corner(0.5f, -0.5f, u1, v0);
            s.stream.insert(s.stream.end(), {a, b, c, a, c, e});
        }
        s.DrawStream(s.viewProjection, texture);
    }
}

void GLRenderBackend::DrawParticles(const ParticleDraw& particles) {
    State& s = *state_;
    if (!s.inCamera || particles.particles.empty()) return;
    Upload(s.particleInstances, particles.particles.data(), particles.particles.size_bytes());
    s.particle.Use();
    s.particle.Set("u_round", particles.texture == nullptr ? 1.0f : 0.0f);
    s.BindTexture(particles.texture);
    SetBlend(particles.additive ? RenderMode::Additive : RenderMode::Transparent);
    SetDepth(true, false);
    SetCulling(false);
    glBindVertexArray(s.particleVao);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(particles.particles.size()));
    glBindVertexArray(0);
}

// The ribbon is built for the current camera's position, so it is made anew for each camera. Fewer
// than two points span no segment.
void GLRenderBackend::DrawLine(const LineDraw& line) {
    State& s = *state_;
    if (!s.inCamera || line.points.size() < 2) return;
    s.ribbon.clear();
    LineGeometry::BuildRibbon(line.points, line.loop, line.startWidth, line.endWidth, line.startColor,
                              line.endColor, s.camera.position, s.ribbon);
    const Color tint = line.material != nullptr ? line.material->color() : Color::White();
    s.stream.clear();
    for (const ColorVertex& v : s.ribbon) {
        const Color c = v.color;
        // The material's colour multiplies the ribbon's, alpha included: 0.5 tinted by 0.5 gives
        // 0.25. The texture coordinate can stay at 0, as the null texture below binds a single
        // white pixel.
        s.stream.push_back({v.position, {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a}, {0, 0}});
    }
    // Lines always blend: additive when the material says so, otherwise by alpha, even for an
    // opaque material.
    SetBlend(line.material != nullptr && line.material->renderMode() == RenderMode::Additive
                 ? RenderMode::Additive
                 : RenderMode::Transparent);
    SetDepth(true, false);
    SetCulling(false);
    s.DrawStream(s.viewProjection, nullptr);
}

// Marks the object's silhouette in the stencil, then draws the parts again, grown, where that mark
// is missing. All parts are marked before the ring is drawn, so an object of several parts gets
// one outline around the whole and none between its parts.
void GLRenderBackend::DrawOutline(const OutlineDraw& outline) {
    State& s = *state_;
    // Written as negated comparisons so that a NaN alpha or width also returns.
    if (!s.inCamera || outline.parts.empty() || !(outline.color.a > 0) || !(outline.width > 0)) return;
    // Each outline owns one stencil value, above every value used before it in the frame: the
    // object's own pixels and its ring's take it, and a ring draws only where the stencil is still
    // below it. So the ring never covers its object, each ring pixel blends once however many of
    // the shell's faces overlap there, a later outline may still draw over an earlier one, and the
    // stencil is cleared once per 255 outlines rather than once per outline.
    if (s.outlineStencil >= 0xFF) {
        glStencilMask(0xFF);
        glClear(GL_STENCIL_BUFFER_BIT);
        s.outlineStencil = 0;
    }
    // Values run from 1 to 255, the range of an 8-bit stencil; 0 is left for untouched pixels.
    const GLint own = ++s.outlineStencil;
    glEnable(GL_STENCIL_TEST);
    glStencilMask(0xFF);
    // The value is written only where both the stencil and the depth test pass, so a ring pixel
    // hidden by the scene keeps its old mark.
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    SetCulling(false);
    s.outline.Use();

    // Draws the parts with the given growth; the stencil, depth and colour settings around the
    // call decide whether that marks or paints.
    auto drawParts = [&](float width) {
        s.outline.Set("u_width", width);
        // Enough to clear ground seen at a slant down to about 25 degrees under the ring.
        s.outline.Set("u_depthBiasPixels", width > 0 ? 2 * width + 2 : 0.0f);
        for (const OutlinePart& part : outline.parts) {
            if (part.mesh == nullptr) continue;
            GpuMesh& mesh = s.UseMesh(*part.mesh);
            s.outline.Set("u_model", part.model);
            // A part scaled flat has no inverse; its growth then just follows the model.
            const glm::mat3 linear(part.model);
            // The inverse transpose keeps normals at right angles to the surface under uneven
            // scale. The determinant is the volume scale, so a uniform scale of 0.001 gives 1e-9
            // and still counts as invertible.
            s.outline.Set("u_normalMatrix", std::abs(glm::determinant(linear)) > 1e-12f
                                                ? glm::transpose(glm::inverse(linear))
                                                : linear);
            glBindVertexArray(mesh.vao);
            for (const auto& [first, count] : mesh.subMeshes) {
                if (count == 0) continue;
                glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                               ByteOffset(first * sizeof(uint32_t)));
            }
        }
        glBindVertexArray(0);
    };

    // The object's whole silhouette, hidden parts included.
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glStencilFunc(GL_ALWAYS, own, 0xFF);
    SetBlend(RenderMode::Opaque);
    SetDepth(false, false);
    drawParts(0);

    // The ring, where it stands in front of what is drawn; the sharp one first, then the fainter,
    // wider one that stands in for the blur around it.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // GL passes where own is greater than the stored value. For an own of 3, pixels holding 0, 1
    // or 2 pass and become 3; after that 3 > 3 fails and the pixel isn't blended twice.
    glStencilFunc(GL_GREATER, own, 0xFF);
    SetBlend(RenderMode::Transparent);
    SetDepth(true, false);
    s.outline.Set("u_color", outline.color);
    drawParts(outline.width);
    // The sharp ring has stamped its pixels by now, so the wider pass adds colour only where that
    // ring didn't draw, at 0.35 of its alpha: 0.8 becomes 0.28.
    if (outline.blur > 0) {
        Color soft = outline.color;
        soft.a *= 0.35f;
        s.outline.Set("u_color", soft);
        drawParts(outline.width + outline.blur);
    }
    glDisable(GL_STENCIL_TEST);
}

void GLRenderBackend::DrawWorldQuads(std::span<const WorldQuad> quads) {
    State& s = *state_;
    if (!s.inCamera || quads.empty()) return;
    // Hidden by the scene in front of them, but not hiding one another: each panel is drawn over
    // the ones behind it.
    SetBlend(RenderMode::Transparent);
    SetDepth(true, false);
    SetCulling(false);
    s.DrawInterfaceQuads(quads, s.viewProjection);
}

// Closes the world draws until the next BeginCamera and lifts the scissor, so that screen quads
// can reach the whole frame.
void GLRenderBackend::EndCamera() {
    State& s = *state_;
    s.inCamera = false;
    glDisable(GL_SCISSOR_TEST);
}

// Takes corners in pixels from the bottom-left of the frame. Comes after EndCamera, as the scissor
// of an open camera would cut the quads off.
void GLRenderBackend::DrawScreenQuads(std::span<const ScreenQuad> quads) {
    State& s = *state_;
    if (quads.empty()) return;
    const float w = static_cast<float>(std::max(1, s.frameInfo.width));
    const float h = static_cast<float>(std::max(1, s.frameInfo.height));
    // BeginCamera left the viewport at the last camera's rectangle.
    glViewport(0, 0, static_cast<GLsizei>(w), static_cast<GLsizei>(h));
    // In a 540 x 960 frame, pixel (270, 480) lands in the middle at (0, 0) and (540, 960) at (1,
    // 1).
    const Matrix4x4 pixels = glm::ortho(0.0f, w, 0.0f, h, -1.0f, 1.0f);
    SetBlend(RenderMode::Transparent);
    SetDepth(false, false);
    SetCulling(false);
    s.DrawInterfaceQuads(quads, pixels);
}

void GLRenderBackend::EndFrame() {
    State& s = *state_;
    s.inCamera = false;
    // glGetError hands out one recorded error per call, so it is asked until none is left;
    // otherwise an old one would show up in a later check, such as the one in ReadPixels.
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
        // Report a few, then stay quiet: a broken driver should not flood the log every frame.
        if (s.errorsReported < 8) {
            ++s.errorsReported;
            Log::Error("[ERROR] OpenGL error " + std::to_string(e) + " in frame " + std::to_string(s.frame));
        }
    }
    s.Sweep();
}

// Copies the frame, at the size given to BeginFrame, into a texture. Both sides hold rows from the
// bottom up, so no flip is needed. On false `into` keeps its old image; a GL error still pending
// from earlier calls also gives false.
bool GLRenderBackend::ReadPixels(Texture2D& into) {
    const State& s = *state_;
    const int w = s.frameInfo.width;
    const int h = s.frameInfo.height;
    if (w <= 0 || h <= 0 || w > Texture2D::kMaxSize || h > Texture2D::kMaxSize) return false;
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    if (glGetError() != GL_NO_ERROR) return false;
    return into.LoadRawData(w, h, std::move(pixels));
}

}  // namespace engine
