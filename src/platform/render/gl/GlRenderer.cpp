/*
 * Draws a collected DrawList with OpenGL into an offscreen output image, which can then be read
 * back or copied to the window. Impl::prepare plans a frame once, turning the list into commands
 * and uploading the meshes and textures they use into caches; drawPrepared replays the commands
 * from one view, so several eyes share a plan. Every view is built in the same order: dark veil,
 * world, soft veil, HUD, overlay text. draw goes through a separate scene image when scale,
 * samples or an effect ask for it, while drawEyes fills the caller's textures and mirrors the
 * first. Each drawing call advances the frame counter that ages the caches.
 */
#include "platform/render/gl/GlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <epoxy/gl.h>
#include <map>

#include "platform/core/Log.h"
#include "platform/render/Font.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/TextLayout.h"
#include "platform/render/gl/GlShaders.h"

namespace yr {

namespace {

// appendInstance writes the floats in this order and the size table in execute reads them back.
// Both must change together with this number, since planPass finds an instance's index by dividing
// the buffer's length by it.
constexpr int kInstanceFloats = 34;  // model 16, normal 9, colour 4, uv 4, morph 1
// GPU copies unused for this many frames are let go.
constexpr uint64_t kEvictAfterFrames = 120;

// A linked program with its uniform locations remembered by name, so the driver is asked once for
// each. std::less<> lets the map be searched by a plain char pointer without building a string.
struct Program {
    GLuint id = 0;
    std::map<std::string, GLint, std::less<>> cache;
    GLint operator[](const char* name) {
        auto it = cache.find(name);
        if (it != cache.end()) return it->second;
        // A name the shader does not use gives -1, which is cached too; glUniform calls ignore
        // that location.
        GLint loc = glGetUniformLocation(id, name);
        cache.emplace(name, loc);
        return loc;
    }
};

// Returns 0 with the driver's log in `error` when the source is refused; the shader object is
// already deleted then. The log is cut to the buffer's size.
GLuint compile(GLenum type, const char* source, std::string* error) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        if (error) *error = std::string("shader does not compile: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

bool link(Program& p, const char* vs, const char* fs, std::string* error) {
    GLuint v = compile(GL_VERTEX_SHADER, vs, error);
    if (!v) return false;
    GLuint f = compile(GL_FRAGMENT_SHADER, fs, error);
    if (!f) {
        glDeleteShader(v);
        return false;
    }
    p.id = glCreateProgram();
    glAttachShader(p.id, v);
    glAttachShader(p.id, f);
    glLinkProgram(p.id);
    // The shaders are only marked for deletion while attached, and go when the program does.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(p.id, sizeof log, nullptr, log);
        if (error) *error = std::string("shader program does not link: ") + log;
        // The id stays in `p`, so Impl's destructor still deletes a program that failed to link.
        return false;
    }
    return true;
}

// One mipmap level from the one above (w x h, rows of `channels` bytes a
// pixel): each texel the rounded average of the two by two it covers, or of
// the two in a row or column once the other side is down to one.
void halve(const uint8_t* src, int w, int h, int channels, uint8_t* dst) {
    // Odd sizes round down as GL's level sizes do: 5 texels across become 2, made from columns 0
    // to 3, and the last column is not read.
    const int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
    const size_t row = size_t(w) * size_t(channels);
    for (int y = 0; y < nh; ++y) {
        // With one row left, r0 and r1 are the same row counted twice, so dividing by 4 still
        // gives the average. Columns work the same way below.
        const uint8_t* r0 = src + size_t(h > 1 ? 2 * y : y) * row;
        const uint8_t* r1 = h > 1 ? r0 + row : r0;
        for (int x = 0; x < nw; ++x) {
            const size_t a = size_t(w > 1 ? 2 * x : x) * size_t(channels);
            const size_t b = w > 1 ? a + size_t(channels) : a;
            // Adding 2 before dividing rounds to nearest: 10, 10, 11 and 11 sum to 42, and 44 / 4
            // gives 11. The sum is taken in unsigned, where four bytes cannot overflow.
            for (int c = 0; c < channels; ++c)
                *dst++ = uint8_t((unsigned(r0[a + size_t(c)]) + r0[b + size_t(c)] + r1[a + size_t(c)] + r1[b + size_t(c)] + 2) / 4);
        }
    }
}

void setVec3(GLint loc, Vector3 v) { glUniform3f(loc, v.x, v.y, v.z); }
// `k` scales the colour, which is how a light's intensity reaches the shader; alpha is dropped.
void setColor3(GLint loc, Color c, float k = 1) { glUniform3f(loc, c.r * k, c.g * k, c.b * k); }

// The GPU copy of one mesh. `keep` shares ownership, so the mesh's address, which is the cache
// key, cannot be reused by a new mesh while the entry lives. `version` is the one last looked at;
// a different one on the mesh causes a new upload.
struct GpuMesh {
    std::shared_ptr<Mesh> keep;
    uint32_t version = 0;
    GLuint vao = 0, vbo = 0, ibo = 0;
    bool valid = false;
    uint64_t lastUsed = 0;
};

// The GPU copy of one texture, held and versioned as GpuMesh is. An id of 0 means there is nothing
// usable on the GPU and white is drawn instead.
struct GpuTexture {
    std::shared_ptr<Texture> keep;
    uint32_t version = 0;
    GLuint id = 0;
    uint64_t lastUsed = 0;
};

// A framebuffer with its attachments. Its colour is either a texture, which later passes can
// sample, or a renderbuffer, used for multisampling. It has no destructor, so the owner calls
// release() while the context is current.
struct Target {
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0, samples = 0;
    bool colorTexture = false;
    bool withDepth = false;
    GLenum format = GL_RGBA8;  // of a multisampled colour buffer

    void release() {
        if (fbo) glDeleteFramebuffers(1, &fbo);
        if (colorTexture && color) glDeleteTextures(1, &color);
        if (!colorTexture && color) glDeleteRenderbuffers(1, &color);
        if (depth) glDeleteRenderbuffers(1, &depth);
        *this = Target{};
    }
    // Makes sure the target has this shape; returns false when the driver refuses it.
    bool ensure(int w, int h, int s, bool texture, bool depthBuffer, GLenum colorFormat = GL_RGBA8) {
        // An unchanged shape costs nothing, so this can be called every frame. Any difference
        // rebuilds all attachments. A rebuild leaves the new framebuffer bound and a reuse binds
        // nothing, so callers bind what they need afterwards.
        if (fbo && w == width && h == height && s == samples && texture == colorTexture && depthBuffer == withDepth &&
            colorFormat == format)
            return true;
        release();
        format = colorFormat;
        width = w;
        height = h;
        samples = s;
        colorTexture = texture;
        withDepth = depthBuffer;
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        if (texture) {
            glGenTextures(1, &color);
            glBindTexture(GL_TEXTURE_2D, color);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            // Clamped so that linear filtering at the border does not mix in the opposite edge
            // when the image is drawn scaled.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
        } else {
            glGenRenderbuffers(1, &color);
            glBindRenderbuffer(GL_RENDERBUFFER, color);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, format, w, h);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        }
        if (depthBuffer) {
            glGenRenderbuffers(1, &depth);
            glBindRenderbuffer(GL_RENDERBUFFER, depth);
            // All attachments of a framebuffer must have the same sample count. A texture has a
            // single sample, for which 0 gives plain depth storage.
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, texture ? 0 : s, GL_DEPTH_COMPONENT24, w, h);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        }
        bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        // Releasing sets the whole target back to empty, so a refused shape is tried afresh at the
        // next call instead of passing the check above.
        if (!ok) release();
        return ok;
    }
};

// One draw of the planned frame.
struct Command {
    // True for an instanced draw of a cached mesh; false for a range of the streamed indices,
    // which leaves the mesh pointer and the instance range unused.
    bool mesh = false;
    // Points into the `meshes` map. Growing an unordered_map does not move its elements, and
    // evict() runs after the drawing, so the pointer holds for the whole frame.
    GpuMesh* gpuMesh = nullptr;
    uint32_t firstIndex = 0, indexCount = 0;
    size_t instanceFirst = 0, instanceCount = 0;  // meshes: range in the instance buffer
    GLuint texture = 0;
    bool lit = false;
    bool transparent = false;
};

// Gives an empty image when the target was never made or is multisampled, since glReadPixels
// cannot read samples directly. `raw` is the caller's scratch buffer, kept so that repeated reads
// need not allocate it again.
Image readTarget(const Target& t, std::vector<uint8_t>& raw) {
    Image img;
    if (!t.fbo || t.samples > 0) return img;
    img.width = t.width;
    img.height = t.height;
    img.rgba.resize(size_t(t.width) * size_t(t.height) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, t.fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    raw.resize(img.rgba.size());
    glReadPixels(0, 0, t.width, t.height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    // GL rows run bottom to top; pictures top to bottom.
    const size_t row = size_t(t.width) * 4;
    // For a height of 720, picture row 0 comes from GL row 719.
    for (int y = 0; y < t.height; ++y)
        std::memcpy(&img.rgba[size_t(y) * row], &raw[size_t(t.height - 1 - y) * row], row);
    // The picture is made opaque, whatever alpha the draws left in the target.
    for (size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
    return img;
}

}  // namespace

// Owns every GL object of the renderer and the CPU buffers reused from frame to frame. Creating,
// using and destroying it all need the same context current.
struct GlRenderer::Impl {
    Program mesh, stream, sky, copy, hatch, overlay, veil;
    GLuint streamVao = 0, streamVbo = 0, streamIbo = 0;
    GLuint overlayVao = 0, overlayVbo = 0, overlayIbo = 0;
    GLuint instanceVbo = 0, emptyVao = 0;
    GLuint white = 0;
    int maxSamples = 0;
    Target msaa, scene, output;
    // Headset eyes: the swapchain's image is attached to eyeFbo, drawn into
    // directly with eyeDepth, or resolved into from eyeMsaa.
    Target eyeMsaa;
    // One framebuffer serves all eyes: the image attached to it changes from eye to eye, and its
    // depth buffer is remade when the size does.
    GLuint eyeFbo = 0, eyeDepth = 0;
    int eyeDepthWidth = 0, eyeDepthHeight = 0;
    bool sceneUsed = false;  // the last frame drew through `scene`
    // Raised once by each draw, drawEmpty and drawEyes. Cache entries note it as lastUsed, and
    // evict() compares the two.
    uint64_t frame = 0;
    std::unordered_map<const Mesh*, GpuMesh> meshes;
    std::unordered_map<const Texture*, GpuTexture> textures;
    std::vector<float> instances;
    // Indices of the streamed geometry copied into drawing order, so that neighbours sharing a
    // state form one unbroken range.
    std::vector<uint32_t> drawIndices;
    std::vector<Command> commands;
    std::vector<StreamVertex> overlayVertices;
    std::vector<uint32_t> overlayIndices;
    // Name of the last mesh reported as unusable, so the same one is not logged again at every
    // draw.
    std::string meshWarned;
    std::vector<uint8_t> readBuffer;

    // glDelete calls skip names of 0, so this also cleans up after an init() that stopped halfway.
    // The targets are released by hand because they have no destructor.
    ~Impl() {
        for (auto& [k, m] : meshes) {
            glDeleteVertexArrays(1, &m.vao);
            glDeleteBuffers(1, &m.vbo);
            glDeleteBuffers(1, &m.ibo);
        }
        for (auto& [k, t] : textures) glDeleteTextures(1, &t.id);
        msaa.release();
        scene.release();
        output.release();
        eyeMsaa.release();
        if (eyeFbo) glDeleteFramebuffers(1, &eyeFbo);
        if (eyeDepth) glDeleteRenderbuffers(1, &eyeDepth);
        GLuint vaos[] = {streamVao, overlayVao, emptyVao};
        glDeleteVertexArrays(3, vaos);
        GLuint bufs[] = {streamVbo, streamIbo, overlayVbo, overlayIbo, instanceVbo};
        glDeleteBuffers(5, bufs);
        glDeleteTextures(1, &white);
        for (Program* p : {&mesh, &stream, &sky, &copy, &hatch, &overlay, &veil})
            if (p->id) glDeleteProgram(p->id);
    }

    // Describes StreamVertex to the bound vertex array, reading from whatever buffer is bound to
    // GL_ARRAY_BUFFER at the time. The colour is four bytes, normalised so that 255 arrives in the
    // shader as 1.0.
    static void streamLayout() {
        const GLsizei stride = sizeof(StreamVertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(StreamVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(StreamVertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(StreamVertex, uv)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(StreamVertex, rgba)));
    }

    bool init(std::string* error) {
        // The first failure ends the chain with its message in `error`. mesh and stream share a
        // fragment shader, which is why surfaceUniforms can serve both.
        if (!link(mesh, glsl::kMeshVertex, glsl::kSurfaceFragment, error) ||
            !link(stream, glsl::kStreamVertex, glsl::kSurfaceFragment, error) ||
            !link(sky, glsl::kFullscreenVertex, glsl::kSkyFragment, error) ||
            !link(copy, glsl::kFullscreenVertex, glsl::kCopyFragment, error) ||
            !link(hatch, glsl::kFullscreenVertex, glsl::kCrossHatchFragment, error) ||
            !link(overlay, glsl::kOverlayVertex, glsl::kOverlayFragment, error) ||
            !link(veil, glsl::kVeilVertex, glsl::kVeilFragment, error))
            return false;
        glGenVertexArrays(1, &streamVao);
        glGenBuffers(1, &streamVbo);
        glGenBuffers(1, &streamIbo);
        glBindVertexArray(streamVao);
        glBindBuffer(GL_ARRAY_BUFFER, streamVbo);
        // The element buffer binding is stored in the vertex array, so the array must be bound
        // first. The GL_ARRAY_BUFFER binding is not; it is captured by the attribute pointers in
        // streamLayout().
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, streamIbo);
        streamLayout();
        glGenVertexArrays(1, &overlayVao);
        glGenBuffers(1, &overlayVbo);
        glGenBuffers(1, &overlayIbo);
        glBindVertexArray(overlayVao);
        glBindBuffer(GL_ARRAY_BUFFER, overlayVbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, overlayIbo);
        streamLayout();
        // A core profile refuses to draw without a vertex array, even when the shader takes no
        // attributes. This one is bound for the sky, the fullscreen passes and the veil.
        glGenVertexArrays(1, &emptyVao);
        glBindVertexArray(0);
        glGenBuffers(1, &instanceVbo);

        // A single white texel, bound when a draw has no texture or an unusable one, so that the
        // shaders need no untextured variant.
        const uint8_t px[4] = {255, 255, 255, 255};
        glGenTextures(1, &white);
        glBindTexture(GL_TEXTURE_2D, white);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        return true;
    }

    // Returns the GL texture for `t`, uploading it on first use or when its version has changed.
    // It binds textures as it goes, so the draw code binds its own afterwards.
    GLuint texture(const std::shared_ptr<Texture>& t) {
        if (!t) return white;
        GpuTexture& g = textures[t.get()];
        g.lastUsed = frame;
        if (g.id && g.version == t->version) return g.id;
        g.keep = t;
        g.version = t->version;
        // The pixel count must match exactly, or GL would read past the end of the vector: 4 x 4
        // texels of 4 channels need 64 bytes. Negative sizes count as 0 here and are refused by
        // the test below.
        const size_t expected = size_t(std::max(0, t->width)) * size_t(std::max(0, t->height)) * size_t(t->channels());
        if (t->width <= 0 || t->height <= 0 || t->pixels.size() != expected) {
            if (g.id) glDeleteTextures(1, &g.id);
            g.id = 0;
            Log::warning("texture '" + t->name + "' has no usable pixels; drawn white");
            return white;
        }
        if (!g.id) glGenTextures(1, &g.id);
        glBindTexture(GL_TEXTURE_2D, g.id);
        // GL assumes rows padded to 4 bytes by default. Rows here are packed, and a one-channel
        // image 3 wide has rows of 3 bytes, which would come out skewed.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        if (t->format == Texture::Format::Alpha8) {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, t->width, t->height, 0, GL_RED, GL_UNSIGNED_BYTE, t->pixels.data());
            // The single channel is read as alpha, with red, green and blue fixed at one, so an
            // alpha-only texture works in the same shaders as a coloured one.
            const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
            glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
        } else {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width, t->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, t->pixels.data());
        }
        GLint wrap = t->repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        if (t->smooth) {
            uploadMipmaps(*t);
            // This filter reads the smaller levels, and a texture with levels missing counts as
            // incomplete and does not sample properly, hence the upload first.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        } else {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        }
        return g.id;
    }

    // The smaller levels, each the box average of the one above, made here
    // rather than by glGenerateMipmap: a software driver compiles a blit
    // shader for each format the first time it makes mipmaps, which made the
    // first frame of a level wait a quarter of a second.
    void uploadMipmaps(const Texture& t) {
        // Expects the texture bound and the unpack alignment at 1, as texture() leaves them, since
        // the small levels often have rows that are not a multiple of 4 bytes.
        const int channels = t.channels();
        const GLenum format = t.format == Texture::Format::Alpha8 ? GL_R8 : GL_RGBA8;
        const GLenum layout = t.format == Texture::Format::Alpha8 ? GL_RED : GL_RGBA;
        const uint8_t* above = t.pixels.data();
        int w = t.width, h = t.height, level = 0;
        // Runs until both sides are 1: an 8 x 2 image gives 4 x 1, 2 x 1 and 1 x 1, so `level`
        // ends at 3. A 1 x 1 texture skips the loop.
        while (w > 1 || h > 1) {
            const int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
            // The two buffers take turns, because each level is read from the one just written:
            // level 1 goes into mipA, level 2 is averaged from mipA into mipB, and so on.
            std::vector<uint8_t>& out = level % 2 == 0 ? mipA : mipB;
            out.resize(size_t(nw) * size_t(nh) * size_t(channels));
            halve(above, w, h, channels, out.data());
            glTexImage2D(GL_TEXTURE_2D, ++level, GLint(format), nw, nh, 0, layout, GL_UNSIGNED_BYTE, out.data());
            above = out.data();
            w = nw, h = nh;
        }
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, level);
    }
    std::vector<uint8_t> mipA, mipB;

    // Returns the GPU copy of a mesh, uploaded again when its version has changed, or nullptr when
    // the mesh cannot be drawn; planPass then leaves its draws out.
    GpuMesh* meshFor(const std::shared_ptr<Mesh>& m) {
        GpuMesh& g = meshes[m.get()];
        g.lastUsed = frame;
        if (g.vao && g.version == m->version) return g.valid ? &g : nullptr;
        g.keep = m;
        g.version = m->version;
        const size_t n = m->positions.size();
        // Checked here because an index past the vertices would make the GPU read outside the
        // buffer. Empty meshes fail as well.
        g.valid = n > 0 && !m->indices.empty() &&
                  std::all_of(m->indices.begin(), m->indices.end(), [n](uint32_t i) { return i < n; });
        if (!g.valid) {
            if (meshWarned != m->name) Log::warning("mesh '" + m->name + "' has indices past its vertices; not drawn");
            meshWarned = m->name;
            return nullptr;
        }
        // Interleaved: position, normal, uv, morph offset.
        std::vector<float> v(n * 11, 0.0f);
        for (size_t i = 0; i < n; ++i) {
            float* o = &v[i * 11];
            Vector3 p = m->positions[i];
            // Missing data gets a default: an upward normal and a zero uv. Morph offsets count
            // only when there is one for each vertex.
            Vector3 nn = i < m->normals.size() ? m->normals[i] : Vector3{0, 1, 0};
            Vector2 uv = i < m->uvs.size() ? m->uvs[i] : Vector2{};
            Vector3 d = m->morphOffsets.size() == n ? m->morphOffsets[i] : Vector3{};
            o[0] = p.x, o[1] = p.y, o[2] = p.z, o[3] = nn.x, o[4] = nn.y, o[5] = nn.z;
            o[6] = uv.x, o[7] = uv.y, o[8] = d.x, o[9] = d.y, o[10] = d.z;
        }
        // The names are made once; later versions refill the same buffers, and glBufferData takes
        // the new size.
        if (!g.vao) {
            glGenVertexArrays(1, &g.vao);
            glGenBuffers(1, &g.vbo);
            glGenBuffers(1, &g.ibo);
        }
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(v.size() * sizeof(float)), v.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(m->indices.size() * sizeof(uint32_t)), m->indices.data(),
                     GL_STATIC_DRAW);
        const GLsizei stride = 11 * sizeof(float);
        // The sizes add up to the 11 floats of a vertex, putting the attributes at bytes 0, 12, 24
        // and 32.
        const int sizes[4] = {3, 3, 2, 3};
        size_t offset = 0;
        for (GLuint a = 0; a < 4; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset * sizeof(float)));
            offset += size_t(sizes[a]);
        }
        // Attributes 4 to 13 advance once per instance. Only that is fixed here: their pointers
        // depend on where a command's instances start, so execute() sets them for each draw.
        for (GLuint a = 4; a <= 13; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
        // Unbound so that a later element buffer binding is not recorded in this mesh's vertex
        // array.
        glBindVertexArray(0);
        return &g;
    }

    // Looks through the caches every 60th frame only, so an unused copy goes 121 to 180 frames
    // after its last use: one last used in frame 10 passes the check at 120 and is freed at 180.
    // It must run after the drawing, since commands hold pointers into `meshes`. Erasing an entry
    // also gives up its share of the mesh or texture.
    void evict() {
        if (frame % 60 != 0) return;
        for (auto it = meshes.begin(); it != meshes.end();) {
            if (frame - it->second.lastUsed > kEvictAfterFrames) {
                glDeleteVertexArrays(1, &it->second.vao);
                glDeleteBuffers(1, &it->second.vbo);
                glDeleteBuffers(1, &it->second.ibo);
                it = meshes.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = textures.begin(); it != textures.end();) {
            if (frame - it->second.lastUsed > kEvictAfterFrames) {
                glDeleteTextures(1, &it->second.id);
                it = textures.erase(it);
            } else {
                ++it;
            }
        }
    }

    // Appends the 34 floats of one instance. Their order is fixed by the attribute sizes in
    // execute().
    void appendInstance(const MeshDraw& d) {
        const float* m = d.model.m;
        instances.insert(instances.end(), m, m + 16);
        // Normal matrix: the cofactors of the model's 3x3 part (its inverse
        // transpose up to scale), flipped for mirroring scales.
        Vector3 a{m[0], m[1], m[2]}, b{m[4], m[5], m[6]}, c{m[8], m[9], m[10]};
        // A model scaled by (2, 1, 1) gives (1, 0, 0), (0, 2, 0) and (0, 0, 2), twice the inverse
        // transpose's 0.5, 1, 1. No determinant is divided by, so a scale of zero on an axis
        // yields no infinities.
        Vector3 n0 = Vector3::cross(b, c), n1 = Vector3::cross(c, a), n2 = Vector3::cross(a, b);
        // This dot product is the determinant, negative when the model mirrors. A scale of (-1, 1,
        // 1) would turn the y and z normals around; negating all three puts them right.
        if (Vector3::dot(a, n0) < 0) n0 = -n0, n1 = -n1, n2 = -n2;
        for (Vector3 v : {n0, n1, n2}) instances.insert(instances.end(), {v.x, v.y, v.z});
        const SurfaceLook& l = d.look;
        instances.insert(instances.end(), {l.color.r, l.color.g, l.color.b, l.color.a});
        instances.insert(instances.end(), {l.offset.x, l.offset.y, l.scale.x, l.scale.y});
        instances.push_back(d.morphWeight);
    }

    // The commands of one pass: opaque ones in [begin, opaqueEnd), the sky
    // after them, then the blended ones up to `end`.
    struct Pass {
        size_t begin = 0, opaqueEnd = 0, end = 0;
        bool empty() const { return begin == end; }
    };
    // world is planned first, so its commands come before those of hud in the shared vector, and
    // the instance and index buffers hold both.
    Pass world, hud;

    // The world first, then the HUD, which is drawn over it with the depth
    // cleared; each pass sorted on its own.
    void plan(const DrawList& list) {
        commands.clear();
        instances.clear();
        drawIndices.clear();
        world = planPass(list, false);
        hud = planPass(list, true);
    }

    // Turns the draws of one pass into commands in three steps: opaque meshes batched by state,
    // opaque streams grouped by texture, then everything transparent by distance. Meshes and
    // textures are uploaded along the way, so drawing needs no further uploads.
    Pass planPass(const DrawList& list, bool hudPass) {
        const auto& M = list.meshes;
        const auto& S = list.streams;
        Pass pass;
        pass.begin = commands.size();
        // Draws merge only with the pass's own commands.
        auto lastOfPass = [&]() -> Command* { return commands.size() > pass.begin ? &commands.back() : nullptr; };

        // Opaque meshes: batches of one mesh range and texture, nearest batch first.
        std::vector<uint32_t> opaque;
        for (uint32_t i = 0; i < M.size(); ++i)
            if (!M[i].look.transparent && M[i].hud == hudPass) opaque.push_back(i);
        // What a single instanced draw cannot vary. Colour, uv offset and scale, and morph weight
        // travel with each instance, so draws differing only in those still share a batch.
        auto meshKey = [&](const MeshDraw& d) {
            return std::make_tuple(d.mesh.get(), d.firstIndex, d.indexCount, d.look.texture.get(), d.look.lit);
        };
        std::stable_sort(opaque.begin(), opaque.end(), [&](uint32_t x, uint32_t y) {
            auto kx = meshKey(M[x]), ky = meshKey(M[y]);
            if (kx != ky) return kx < ky;
            return M[x].distance < M[y].distance;
        });
        struct Batch {
            size_t from, to;
            float nearest;
        };
        std::vector<Batch> batches;
        for (size_t i = 0; i < opaque.size();) {
            size_t j = i + 1;
            while (j < opaque.size() && meshKey(M[opaque[j]]) == meshKey(M[opaque[i]])) ++j;
            // The sort put the nearest draw of a key first, so its distance stands for the batch.
            // With one mesh at 5 and 40 and another at 10, the first batch (5) is drawn before the
            // second (10), its far instance included. Near batches go first so that the depth test
            // can reject what they hide.
            batches.push_back({i, j, M[opaque[i]].distance});
            i = j;
        }
        // Ties broken by the batch's first draw keep the order stable from run to run.
        std::stable_sort(batches.begin(), batches.end(), [](const Batch& x, const Batch& y) { return x.nearest < y.nearest; });
        for (const Batch& b : batches) {
            const MeshDraw& d = M[opaque[b.from]];
            GpuMesh* g = meshFor(d.mesh);
            // Skipped before any instance is appended, so the ranges of later batches stay right.
            if (!g) continue;
            Command c;
            c.mesh = true;
            c.gpuMesh = g;
            c.firstIndex = d.firstIndex;
            c.indexCount = d.indexCount;
            // Counted in instances, not floats: 68 floats already stored make this instance number
            // 2.
            c.instanceFirst = instances.size() / kInstanceFloats;
            for (size_t k = b.from; k < b.to; ++k) appendInstance(M[opaque[k]]);
            c.instanceCount = b.to - b.from;
            c.texture = texture(d.look.texture);
            c.lit = d.look.lit;
            commands.push_back(c);
        }

        // Opaque CPU geometry, grouped by texture.
        std::vector<uint32_t> opaqueStreams;
        for (uint32_t i = 0; i < S.size(); ++i)
            if (!S[i].transparent && S[i].hud == hudPass) opaqueStreams.push_back(i);
        // Bringing equal states together lets addStream merge them. Distance plays no part, as the
        // depth buffer settles what is visible among opaque draws.
        std::stable_sort(opaqueStreams.begin(), opaqueStreams.end(), [&](uint32_t x, uint32_t y) {
            return std::make_pair(S[x].texture.get(), S[x].lit) < std::make_pair(S[y].texture.get(), S[y].lit);
        });
        // Extends the previous command when texture, lighting, transparency and kind agree and its
        // range ends where the new indices begin; otherwise starts a new one. Two draws of 6 and
        // 12 indices in the same state become one of 18.
        auto addStream = [&](const StreamDraw& s, bool transparent) {
            GLuint tex = texture(s.texture);
            Command* last = lastOfPass();
            if (last && !last->mesh && last->texture == tex && last->lit == s.lit && last->transparent == transparent &&
                last->firstIndex + last->indexCount == drawIndices.size()) {
                last->indexCount += s.indexCount;
            } else {
                Command c;
                c.texture = tex;
                c.lit = s.lit;
                c.transparent = transparent;
                c.firstIndex = uint32_t(drawIndices.size());
                c.indexCount = s.indexCount;
                commands.push_back(c);
            }
            // The index values are copied unchanged, because prepare() uploads the list's vertices
            // whole and in their own order.
            drawIndices.insert(drawIndices.end(), list.indices.begin() + s.firstIndex,
                               list.indices.begin() + s.firstIndex + s.indexCount);
        };
        for (uint32_t i : opaqueStreams) addStream(S[i], false);
        pass.opaqueEnd = commands.size();

        // Transparent: everything back to front, neighbours merged.
        struct Far {
            float distance;
            bool mesh;
            uint32_t index;
        };
        std::vector<Far> far;
        for (uint32_t i = 0; i < M.size(); ++i)
            if (M[i].look.transparent && M[i].hud == hudPass) far.push_back({M[i].distance, true, i});
        for (uint32_t i = 0; i < S.size(); ++i)
            if (S[i].transparent && S[i].hud == hudPass) far.push_back({S[i].distance, false, i});
        // The strict comparison and the stable sort keep draws at equal distance in the order they
        // were gathered: meshes before streams, each in list order.
        std::stable_sort(far.begin(), far.end(), [](const Far& x, const Far& y) { return x.distance > y.distance; });
        for (const Far& f : far) {
            if (!f.mesh) {
                addStream(S[f.index], true);
                continue;
            }
            const MeshDraw& d = M[f.index];
            GpuMesh* g = meshFor(d.mesh);
            if (!g) continue;
            GLuint tex = texture(d.look.texture);
            Command* last = lastOfPass();
            // Only the command just before can take the draw. Joining an earlier one would move
            // this draw ahead of things lying behind it and blend them in the wrong order.
            if (last && last->mesh && last->transparent && last->gpuMesh == g && last->firstIndex == d.firstIndex &&
                last->indexCount == d.indexCount && last->texture == tex && last->lit == d.look.lit) {
                // The last command's instances are the newest in the buffer, so the appended one
                // directly extends its range.
                appendInstance(d);
                ++last->instanceCount;
                continue;
            }
            Command c;
            c.mesh = true;
            c.transparent = true;
            c.gpuMesh = g;
            c.firstIndex = d.firstIndex;
            c.indexCount = d.indexCount;
            c.instanceFirst = instances.size() / kInstanceFloats;
            c.instanceCount = 1;
            appendInstance(d);
            c.texture = tex;
            c.lit = d.look.lit;
            commands.push_back(c);
        }
        pass.end = commands.size();
        return pass;
    }

    // Sets what stays the same for a whole view. Uniform values stay with their program, so
    // execute() only has to add the lit flag.
    void surfaceUniforms(Program& p, const DrawList& list, const Matrix4x4& viewProjection, Vector3 cameraPosition) {
        const Lighting& L = list.lighting;
        glUseProgram(p.id);
        glUniformMatrix4fv(p["uViewProj"], 1, GL_FALSE, viewProjection.m);
        glUniform1i(p["uTexture"], 0);
        setVec3(p["uLightDir"], L.lightDirection.normalized());
        setColor3(p["uLightColor"], L.lightColor, L.lightIntensity);
        setColor3(p["uAmbientSky"], L.ambientSky);
        setColor3(p["uAmbientGround"], L.ambientGround);
        setVec3(p["uCameraPos"], cameraPosition);
        glUniform3f(p["uFog"], L.fogStart, L.fogEnd, L.fog ? 1.0f : 0.0f);
        setColor3(p["uFogColor"], L.fogColor);
    }

    // Issues one command. It relies on the caller for the target, depth and blend state, and on
    // surfaceUniforms having been called for both programs.
    void execute(const Command& c, FrameStats& stats) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, c.texture);
        if (c.mesh) {
            glUseProgram(mesh.id);
            glUniform1f(mesh["uLit"], c.lit ? 1.0f : 0.0f);
            glBindVertexArray(c.gpuMesh->vao);
            glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
            const GLsizei stride = kInstanceFloats * sizeof(float);
            // OpenGL 3.3 has no draw call with a first instance, so the attribute pointers are
            // moved to it instead: instance 2 starts at 2 * 34 * 4 = 272 bytes.
            const size_t base = c.instanceFirst * kInstanceFloats * sizeof(float);
            // The model matrix as four columns of 4 and the normal matrix as three of 3, then
            // colour, uv offset with scale, and morph weight: 34 floats in all.
            const int sizes[10] = {4, 4, 4, 4, 3, 3, 3, 4, 4, 1};
            size_t offset = 0;
            for (GLuint a = 0; a < 10; ++a) {
                glVertexAttribPointer(4 + a, sizes[a], GL_FLOAT, GL_FALSE, stride,
                                      reinterpret_cast<void*>(base + offset * sizeof(float)));
                offset += size_t(sizes[a]);
            }
            glEnable(GL_CULL_FACE);
            glDrawElementsInstanced(GL_TRIANGLES, GLsizei(c.indexCount), GL_UNSIGNED_INT,
                                    reinterpret_cast<void*>(size_t(c.firstIndex) * sizeof(uint32_t)),
                                    GLsizei(c.instanceCount));
            stats.triangles += size_t(c.indexCount / 3) * c.instanceCount;
        } else {
            glUseProgram(stream.id);
            glUniform1f(stream["uLit"], c.lit ? 1.0f : 0.0f);
            glBindVertexArray(streamVao);
            // Streamed geometry is drawn from both sides; only meshes have their back faces
            // culled.
            glDisable(GL_CULL_FACE);
            glDrawElements(GL_TRIANGLES, GLsizei(c.indexCount), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(size_t(c.firstIndex) * sizeof(uint32_t)));
            stats.triangles += c.indexCount / 3;
        }
        ++stats.drawCalls;
    }

    // Expects the target bound, its viewport set, and colour and depth cleared. Draws from the
    // list's own view.
    void drawScene(const DrawList& list, bool withHud, FrameStats& stats) {
        prepare(list);
        drawPrepared(list, list.view.viewProjection, list.view.position, withHud, stats);
    }

    // Plans the frame and uploads its buffers: once, however many views draw it.
    void prepare(const DrawList& list) {
        // Planning comes before the uploads because it fills `instances` and `drawIndices`.
        plan(list);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instances.size() * sizeof(float)), instances.data(), GL_STREAM_DRAW);
        // The element buffer bound below is recorded in the bound vertex array, so this one must
        // be current by then.
        glBindVertexArray(streamVao);
        glBindBuffer(GL_ARRAY_BUFFER, streamVbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(list.vertices.size() * sizeof(StreamVertex)), list.vertices.data(),
                     GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, streamIbo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(drawIndices.size() * sizeof(uint32_t)), drawIndices.data(),
                     GL_STREAM_DRAW);
    }

    // Draws the prepared frame from one view: the world, and the HUD over it
    // unless the caller draws that apart (at another resolution).
    void drawPrepared(const DrawList& list, const Matrix4x4& viewProjection, Vector3 cameraPosition, bool withHud,
                      FrameStats& stats) {
        surfaceUniforms(mesh, list, viewProjection, cameraPosition);
        surfaceUniforms(stream, list, viewProjection, cameraPosition);
        // All state is set again here, since the fullscreen and overlay passes before it leave the
        // depth test off.
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        // Front faces wind clockwise, the opposite of GL's default; otherwise culling would remove
        // the visible sides.
        glFrontFace(GL_CW);
        glCullFace(GL_BACK);
        for (size_t i = world.begin; i < world.opaqueEnd; ++i) execute(commands[i], stats);

        if (list.lighting.sky) {
            const Lighting& L = list.lighting;
            glUseProgram(sky.id);
            glUniformMatrix4fv(sky["uInvViewProj"], 1, GL_FALSE, viewProjection.inverse().m);
            setVec3(sky["uCameraPos"], cameraPosition);
            setColor3(sky["uSkyTop"], L.skyTop);
            setColor3(sky["uSkyHorizon"], L.skyHorizon);
            setVec3(sky["uLightDir"], L.lightDirection.normalized());
            setColor3(sky["uLightColor"], L.lightColor, L.lightIntensity);
            glUniform3f(sky["uFog"], L.fogStart, L.fogEnd, L.fog ? 1.0f : 0.0f);
            setColor3(sky["uFogColor"], L.fogColor);
            // Cleared depth is 1, the far plane, and GL_LESS would reject a sky drawn at that
            // depth. Coming after the opaque draws, it is shaded only where they left the view
            // open, and it writes no depth itself.
            glDepthFunc(GL_LEQUAL);
            glDepthMask(GL_FALSE);
            glDisable(GL_CULL_FACE);
            glBindVertexArray(emptyVao);
            glDrawArrays(GL_TRIANGLES, 0, 3);
            ++stats.drawCalls;
            glDepthFunc(GL_LESS);
        }

        // Blended draws are tested against the opaque depth but do not write their own, so they
        // cannot hide one another; their order comes from the sort in planPass.
        glDepthMask(GL_FALSE);
        glEnable(GL_BLEND);
        // Alpha has its own factors so that coverage adds up: a source alpha of 0.5 over 1 stays
        // at 0.5 + 1 * 0.5 = 1.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        for (size_t i = world.opaqueEnd; i < world.end; ++i) execute(commands[i], stats);
        // Put back on because glClear obeys the depth mask and would otherwise leave the old depth
        // standing.
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        if (withHud) drawHud(list, viewProjection, cameraPosition, stats);
        glBindVertexArray(0);
    }

    // The HUD pass into the bound target: depth cleared, so the world hides
    // none of it, then its own opaque and blended draws.
    void drawHud(const DrawList& list, const Matrix4x4& viewProjection, Vector3 cameraPosition, FrameStats& stats) {
        // Without HUD commands the target's depth is left as it is.
        if (hud.empty()) return;
        surfaceUniforms(mesh, list, viewProjection, cameraPosition);
        surfaceUniforms(stream, list, viewProjection, cameraPosition);
        // The mask has to be on before the clear, or the clear does nothing and the world's depth
        // cuts into the HUD.
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glDisable(GL_BLEND);
        glFrontFace(GL_CW);
        glCullFace(GL_BACK);
        for (size_t i = hud.begin; i < hud.opaqueEnd; ++i) execute(commands[i], stats);
        glDepthMask(GL_FALSE);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        for (size_t i = hud.opaqueEnd; i < hud.end; ++i) execute(commands[i], stats);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glBindVertexArray(0);
    }

    // Covers the bound target with a texture through `p`, replacing what was there. One triangle
    // of three vertices is drawn without buffers. The caller sets the framebuffer, the viewport
    // and any further uniforms.
    void fullscreen(Program& p, GLuint tex) {
        glUseProgram(p.id);
        glUniform1i(p["uTexture"], 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, tex);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        glBindVertexArray(emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }

    // The veil of a view with these tangent extents, in two parts. The dark
    // outside goes in first, opaque and nearest of all, so nothing of the
    // world is shaded under it; the soft edge of the clear middle (and, while
    // fading, the middle too) is blended over the finished world, before the
    // HUD, which stays readable over both. What it leaves clear is not drawn
    // at all.
    struct VeilShape {
        bool shown = false, occludes = false;
        // `clear`, `soft` and `beyond` are radii in tangents: the end of the clear middle, the end
        // of the soft rim, and the outer edge. `fade` is the middle's opacity, `dark` that from
        // the rim outwards.
        float clear = 0, soft = 0, beyond = 0, fade = 0, dark = 0;
    };
    static VeilShape veilShape(ViewVeil v, float l, float r, float d, float u) {
        // The clear middle's edge in tangents of the angle off the view's
        // axis: at the lightest past the corners of the widest headset's
        // view (58 degrees out), so a vignette grows in from the corners, at
        // the strongest 22 degrees out. Its soft rim widens as it closes in:
        // narrow while it only takes the corners, where a blended rim would
        // cost more than it shows.
        constexpr float kClearWidest = 1.6f, kClearNarrowest = 0.4f, kSoftestRim = 0.2f, kNarrowestRim = 0.1f;
        VeilShape s;
        // With no veil, or a view without width or height, the shape stays hidden and both draw
        // calls return early. Written with ! so that NaN extents are refused too.
        if (!v.any() || !(r > l) || !(u > d)) return s;
        const float vignette = std::clamp(v.vignette, 0.0f, 1.0f);
        s.shown = true;
        s.fade = std::clamp(v.fade, 0.0f, 1.0f);
        // Any vignette makes the outside fully opaque, which is what allows it to be drawn first
        // as an occluder. A fade alone covers the whole view at one opacity.
        s.dark = vignette > 0 ? 1.0f : s.fade;
        s.occludes = vignette > 0;
        // At a vignette of 0.5 the clear radius is 1.6 - 1.2 * 0.5 = 1.0 and the rim ends at 1.0 +
        // 0.1 + 0.05 = 1.15. At 1 they are 0.4 and 0.6.
        s.clear = kClearWidest + (kClearNarrowest - kClearWidest) * vignette;
        s.soft = s.clear + kNarrowestRim + (kSoftestRim - kNarrowestRim) * vignette;
        // A corner lies at most the square root of 2 times the widest side from the axis, so a
        // factor of 2 passes it.
        s.beyond = 2.0f * std::max({-l, r, -d, u}) + s.soft;  // past every corner
        return s;
    }
    // The veil is 15 vertices per segment, 720 in all: 3 for the middle (0 to 143), 6 for the soft
    // rim (144 to 431) and 6 for the dark outside (432 to 719). The two draws below pick their
    // parts by these ranges.
    static constexpr int kVeilSegments = 48;
    void veilUniforms(const VeilShape& s, float l, float r, float d, float u) {
        glUseProgram(veil.id);
        glUniform4f(veil["uTan"], l, r, d, u);
        // The four radii pair up with the four opacities set next, so the opacity goes from `fade`
        // at the clear edge to `dark` at the end of the rim.
        glUniform4f(veil["uRadius"], 0, s.clear, s.soft, s.beyond);
        glUniform4f(veil["uAlpha"], s.fade, s.fade, s.dark, s.dark);
        glUniform1i(veil["uSegments"], kVeilSegments);
        glDisable(GL_CULL_FACE);
        glBindVertexArray(emptyVao);
    }
    // Before the scene, into the cleared view.
    void drawVeilOccluder(ViewVeil v, float l, float r, float d, float u, FrameStats& stats) {
        const VeilShape s = veilShape(v, l, r, d, u);
        if (!s.occludes) return;
        veilUniforms(s, l, r, d, u);
        // Depth is written only while the test is enabled, so it is on with a function that lets
        // everything pass. The world, drawn later with GL_LESS, then fails against this depth.
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_ALWAYS);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glDrawArrays(GL_TRIANGLES, 9 * kVeilSegments, 6 * kVeilSegments);
        glDepthFunc(GL_LESS);
        ++stats.drawCalls;
    }
    // Over the finished scene.
    void drawVeilSoft(ViewVeil v, float l, float r, float d, float u, FrameStats& stats) {
        const VeilShape s = veilShape(v, l, r, d, u);
        if (!s.shown) return;
        veilUniforms(s, l, r, d, u);
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        // The target's alpha is left as it was; only the colour is darkened.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
        // The middle is left out when there is no fade, and the outside when the occluder already
        // covered it. A vignette alone draws vertices 144 to 431, a fade alone all 720, and both
        // together 0 to 431.
        const int first = s.fade > 0 ? 0 : 3 * kVeilSegments, last = s.occludes ? 9 * kVeilSegments : 15 * kVeilSegments;
        glDrawArrays(GL_TRIANGLES, first, last - first);
        glDisable(GL_BLEND);
        ++stats.drawCalls;
    }

    void drawOverlay(const std::vector<OverlayLine>& lines, const Font* font, int w, int h, FrameStats& stats) {
        // Builds all the quads on the CPU in pixels of a w x h screen with y pointing down, then
        // draws them in one upload. The viewport decides how large that screen appears, which is
        // how drawEyes fits it into a box.
        if (lines.empty() || !font) return;
        overlayVertices.clear();
        overlayIndices.clear();
        struct Run {
            GLuint texture;
            uint32_t first, count;
        };
        std::vector<Run> runs;
        auto quad = [&](float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, Color c,
                        GLuint tex) {
            uint32_t base = uint32_t(overlayVertices.size());
            uint32_t rgba = packColor(c);
            auto v = [&](float x, float y, float u, float vv) {
                StreamVertex s;
                s.position = {x, y, 0};
                s.uv = {u, vv};
                s.rgba = rgba;
                overlayVertices.push_back(s);
            };
            v(x0, y0, u0, v0);
            v(x1, y0, u1, v0);
            v(x1, y1, u1, v1);
            v(x0, y1, u0, v1);
            // A new run starts whenever the texture changes, and runs are not regrouped, so a
            // line's background stays beneath its own glyphs.
            if (runs.empty() || runs.back().texture != tex) runs.push_back({tex, uint32_t(overlayIndices.size()), 0});
            overlayIndices.insert(overlayIndices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
            runs.back().count += 6;
        };
        for (const OverlayLine& line : lines) {
            // Written with ! so that a NaN size is skipped along with zero and negative ones.
            if (line.text.empty() || !(line.size > 0)) continue;
            // Bake at the size drawn so glyphs land one texel to a pixel.
            const Font::Atlas& probe = font->atlas(int(std::lround(line.size)));
            // The line's size is the height of a text line, not of the font's pixels, so the first
            // atlas only supplies the ratio. With 24 asked for and an atlas 24 pixels high whose
            // lines are 30 high, 19 pixels are baked.
            int px = int(std::lround(line.size * float(probe.pixelHeight) / probe.lineHeight()));
            const Font::Atlas& atlas = font->atlas(px);
            TextStyle style;
            style.characterSize = atlas.lineHeight();
            style.anchor = TextAnchor::UpperLeft;
            style.alignment = TextAlignment::Left;
            style.color = line.color;
            TextBlock block = layoutText(*font, line.text, style, px);
            // alignX is the fraction of the block's width lying left of line.x: 0 starts the text
            // there, 0.5 centres it, 1 ends it there. A block from 0 to 200 centred on 640 starts
            // at 540.
            const float shift = line.alignX != 0 ? block.left + line.alignX * (block.right - block.left) : 0.0f;
            // Whole pixels, or the glyph texels would fall between pixels and blur.
            const float ox = std::round(line.x - shift), oy = std::round(line.y);
            if (line.background.a > 0) {
                // A fifth of the text size, at least 2 pixels: 4 for size 20, and 2 for size 8.
                const float pad = std::max(2.0f, line.size * 0.2f);
                quad(ox + block.left - pad, oy - block.top - pad, ox + block.right + pad, oy - block.bottom + pad, 0, 0, 1, 1,
                     line.background, white);
            }
            for (const GlyphQuad& q : block.quads) {
                GLuint tex = texture(q.atlas->texture);
                // The layout has y pointing up and the screen has it pointing down, so the glyph's
                // upper edge y1 becomes the smaller y, and v1 goes with it.
                quad(ox + q.x0, oy - q.y1, ox + q.x1, oy - q.y0, q.u0, q.v1, q.u1, q.v0, q.color, tex);
            }
        }
        if (runs.empty()) return;
        glBindVertexArray(overlayVao);
        glBindBuffer(GL_ARRAY_BUFFER, overlayVbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(overlayVertices.size() * sizeof(StreamVertex)), overlayVertices.data(),
                     GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, overlayIbo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(overlayIndices.size() * sizeof(uint32_t)),
                     overlayIndices.data(), GL_STREAM_DRAW);
        // State is set only now, because texture() may have bound other textures while the quads
        // were built.
        glUseProgram(overlay.id);
        glUniform2f(overlay["uScreen"], float(w), float(h));
        glUniform1i(overlay["uTexture"], 0);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glActiveTexture(GL_TEXTURE0);
        for (const Run& r : runs) {
            glBindTexture(GL_TEXTURE_2D, r.texture);
            glDrawElements(GL_TRIANGLES, GLsizei(r.count), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(size_t(r.first) * sizeof(uint32_t)));
            ++stats.drawCalls;
        }
        glDisable(GL_BLEND);
        glBindVertexArray(0);
    }
};

std::unique_ptr<GlRenderer> GlRenderer::create(std::string* error) {
    // The context must be current. If init() fails, the unique_ptr destroys the half-made renderer
    // and Impl's destructor frees what exists so far.
    std::unique_ptr<GlRenderer> r(new GlRenderer);
    r->impl_ = std::make_unique<Impl>();
    if (!r->impl_->init(error)) return nullptr;
    return r;
}

// Defaulted here, where Impl is a complete type that impl_ can delete.
GlRenderer::~GlRenderer() = default;

void GlRenderer::draw(const DrawList& list, const FrameSettings& s, const std::vector<OverlayLine>& overlay,
                      const Font* overlayFont) {
    Impl& I = *impl_;
    ++I.frame;
    stats_ = FrameStats{};
    const int ow = std::max(1, s.outputWidth), oh = std::max(1, s.outputHeight);
    const float scale = std::clamp(s.renderScale, 0.25f, 2.0f);
    const int sw = std::max(1, int(std::lround(float(ow) * scale))), sh = std::max(1, int(std::lround(float(oh) * scale)));
    // A request above the driver's limit is lowered to it: 8 with a limit of 4 gives 4. Below 2,
    // whether asked for or left by the limit, multisampling is off.
    int samples = s.samples >= 2 ? std::min(s.samples, I.maxSamples) : 0;
    if (samples < 2) samples = 0;
    const bool effect = s.imageEffect && s.imageEffect->shader == Material::kCrossHatch;
    // The extra image is skipped when the scene already has the output's size, a single sample and
    // no effect.
    const bool direct = samples == 0 && sw == ow && sh == oh && !effect;

    // The output has depth of its own, needed when the scene is drawn straight into it and when
    // the HUD is added there later.
    I.output.ensure(ow, oh, 0, true, true);
    Target* target = &I.output;
    if (!direct) {
        // Tried before the scene image is made, because a refusal sets `samples` to 0 and the
        // scene image then needs a depth buffer to be drawn into directly.
        if (samples > 0 && !I.msaa.ensure(sw, sh, samples, false, true)) {
            Log::warning("multisampling with " + std::to_string(samples) + " samples is not available; drawing without");
            samples = 0;
        }
        I.scene.ensure(sw, sh, 0, true, samples == 0);
        target = samples > 0 ? &I.msaa : &I.scene;
    }
    I.sceneUsed = !direct;
    stats_.sceneWidth = sw;
    stats_.sceneHeight = sh;
    stats_.samples = samples;

    glBindFramebuffer(GL_FRAMEBUFFER, target->fbo);
    glViewport(0, 0, target->width, target->height);
    Color clear = list.lighting.sky ? list.lighting.skyHorizon : list.lighting.clearColor;
    glClearColor(clear.r, clear.g, clear.b, 1.0f);
    // glClear skips the depth buffer while depth writes are off.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // fieldOfView is the vertical angle in degrees. At 60 tanUp is 0.577, and a 1280 x 720 output
    // makes tanRight 1.026.
    const float tanUp = std::tan(s.fieldOfView * 0.5f * kDeg2Rad), tanRight = tanUp * float(ow) / float(oh);
    I.drawVeilOccluder(s.veil, -tanRight, tanRight, -tanUp, tanUp, stats_);
    // A scene drawn smaller than the window, or through an image effect,
    // gets its HUD afterwards at the window's own resolution, so text stays
    // sharp at every preset.
    const bool hudApart = !direct && (sw != ow || sh != oh || effect);
    // The veil darkens the world only: the HUD stays readable over it.
    I.drawScene(list, false, stats_);
    if (!hudApart) {
        // Into the same target as the world, so the veil and the HUD are multisampled with it.
        I.drawVeilSoft(s.veil, -tanRight, tanRight, -tanUp, tanUp, stats_);
        I.drawHud(list, list.view.viewProjection, list.view.position, stats_);
    }

    if (samples > 0) {
        // Resolve the samples into the plain scene image.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, I.msaa.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, I.scene.fbo);
        // Samples can only be resolved between areas of equal size; any scaling is left to the
        // fullscreen pass that follows.
        glBlitFramebuffer(0, 0, sw, sh, 0, 0, sw, sh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    if (!direct) {
        glBindFramebuffer(GL_FRAMEBUFFER, I.output.fbo);
        glViewport(0, 0, ow, oh);
        if (effect) {
            // glUniform acts on the program in use, so it is chosen before the tint and spacing
            // are set. The spacing is 6 at a height of 720 and stays at 4 below 480.
            glUseProgram(I.hatch.id);
            const Color& c = s.imageEffect->color;
            glUniform4f(I.hatch["uTint"], c.r, c.g, c.b, c.a);
            // Strokes keep their look at any window size.
            glUniform1f(I.hatch["uSpacing"], std::max(4.0f, float(oh) / 120.0f));
            I.fullscreen(I.hatch, I.scene.color);
        } else {
            I.fullscreen(I.copy, I.scene.color);
        }
        ++stats_.drawCalls;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, I.output.fbo);
    glViewport(0, 0, ow, oh);
    if (hudApart) {
        // The same order as in the shared target: the veil over the world, then the HUD over the
        // veil. drawHud clears the output's own depth before it draws.
        I.drawVeilSoft(s.veil, -tanRight, tanRight, -tanUp, tanUp, stats_);
        I.drawHud(list, list.view.viewProjection, list.view.position, stats_);
    }
    I.drawOverlay(overlay, overlayFont, ow, oh, stats_);
    // Last, since the commands of this frame point into the caches.
    I.evict();
}

void GlRenderer::drawEmpty(const FrameSettings& s, Color color, const std::vector<OverlayLine>& overlay,
                           const Font* overlayFont) {
    Impl& I = *impl_;
    // Counting and evicting go on here too, so meshes and textures are let go while there is no
    // camera.
    ++I.frame;
    stats_ = FrameStats{};
    const int ow = std::max(1, s.outputWidth), oh = std::max(1, s.outputHeight);
    I.output.ensure(ow, oh, 0, true, true);
    // Makes readScene() return the output, since the scene image still holds an older frame.
    I.sceneUsed = false;
    glBindFramebuffer(GL_FRAMEBUFFER, I.output.fbo);
    glViewport(0, 0, ow, oh);
    glClearColor(color.r, color.g, color.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    stats_.sceneWidth = ow;
    stats_.sceneHeight = oh;
    I.drawOverlay(overlay, overlayFont, ow, oh, stats_);
    I.evict();
}

void GlRenderer::drawEyes(const DrawList& list, const std::vector<EyeTarget>& eyes, int samples, ViewVeil veil,
                          const std::vector<OverlayLine>& overlay, const Font* overlayFont, int screenWidth,
                          int screenHeight) {
    Impl& I = *impl_;
    ++I.frame;
    stats_ = FrameStats{};
    samples = samples >= 2 ? std::min(samples, I.maxSamples) : 0;
    if (samples < 2) samples = 0;
    I.sceneUsed = false;
    if (!I.eyeFbo) glGenFramebuffers(1, &I.eyeFbo);
    // Once for all eyes: the list was culled and sorted for a view that holds them all, and only
    // matrix and position change from eye to eye.
    I.prepare(list);
    Color clear = list.lighting.sky ? list.lighting.skyHorizon : list.lighting.clearColor;
    for (const EyeTarget& eye : eyes) {
        // An eye without an image or a size is passed over; the others are still drawn.
        if (!eye.texture || eye.width <= 0 || eye.height <= 0) continue;
        // The samples' target first: making it leaves it bound, and the eye's
        // own framebuffer must be the bound one while its attachments are set
        // (else the depth taken off below is the samples' own, and the sky
        // covers the whole world).
        const bool multisampled = samples > 0 && I.eyeMsaa.ensure(eye.width, eye.height, samples, false, true,
                                                                  eye.internalFormat ? eye.internalFormat : GL_RGBA8);
        glBindFramebuffer(GL_FRAMEBUFFER, I.eyeFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, eye.texture, 0);
        if (!multisampled) {
            if (!I.eyeDepth) glGenRenderbuffers(1, &I.eyeDepth);
            // Storage is remade only when the size changes, so eyes of equal size share one depth
            // buffer. Each eye clears it before drawing.
            if (I.eyeDepthWidth != eye.width || I.eyeDepthHeight != eye.height) {
                glBindRenderbuffer(GL_RENDERBUFFER, I.eyeDepth);
                glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, eye.width, eye.height);
                I.eyeDepthWidth = eye.width;
                I.eyeDepthHeight = eye.height;
            }
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, I.eyeDepth);
        } else {
            // This framebuffer only receives the resolved colour here. Depth left from an earlier
            // eye drawn without samples might not match its size.
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
            glBindFramebuffer(GL_FRAMEBUFFER, I.eyeMsaa.fbo);
        }
        glViewport(0, 0, eye.width, eye.height);
        glClearColor(clear.r, clear.g, clear.b, 1.0f);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        I.drawVeilOccluder(veil, eye.tanLeft, eye.tanRight, eye.tanDown, eye.tanUp, stats_);
        // The HUD is held back so that the soft veil can go between it and the world.
        I.drawPrepared(list, eye.viewProjection, eye.position, false, stats_);
        I.drawVeilSoft(veil, eye.tanLeft, eye.tanRight, eye.tanDown, eye.tanUp, stats_);
        I.drawHud(list, eye.viewProjection, eye.position, stats_);
        if (multisampled) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, I.eyeMsaa.fbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, I.eyeFbo);
            glBlitFramebuffer(0, 0, eye.width, eye.height, 0, 0, eye.width, eye.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            // The overlay is drawn after the resolve, straight into the eye's image.
            glBindFramebuffer(GL_FRAMEBUFFER, I.eyeFbo);
        }
        if (!overlay.empty() && screenWidth > 0 && screenHeight > 0) {
            // A box of the screen's shape, 60% of the view across: readable
            // without turning the head.
            int bw = int(float(eye.width) * 0.6f);
            int bh = int(float(bw) * float(screenHeight) / float(screenWidth));
            // An eye of 2000 x 2000 with a 1280 x 720 screen gets a box of 1200 x 675. A 720 x
            // 1280 screen would need a height of 2133, so the height is held to 1200 and the width
            // becomes 675.
            if (bh > int(float(eye.height) * 0.6f)) {
                bh = int(float(eye.height) * 0.6f);
                bw = int(float(bh) * float(screenWidth) / float(screenHeight));
            }
            // Centred in the eye. The text is still laid out in screen pixels, and this viewport
            // scales it into the box.
            glViewport((eye.width - bw) / 2, (eye.height - bh) / 2, std::max(1, bw), std::max(1, bh));
            I.drawOverlay(overlay, overlayFont, screenWidth, screenHeight, stats_);
        }
        stats_.sceneWidth = eye.width;
        stats_.sceneHeight = eye.height;
    }
    stats_.samples = samples;

    // The mirror: the first eye, letterboxed into the output.
    const int ow = std::max(1, screenWidth), oh = std::max(1, screenHeight);
    I.output.ensure(ow, oh, 0, true, true);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, I.output.fbo);
    glViewport(0, 0, ow, oh);
    // Black for the bars beside or above the mirrored eye, and for the whole output when there is
    // no eye to show.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    const EyeTarget* shown = eyes.empty() ? nullptr : &eyes.front();
    if (shown && shown->texture && shown->width > 0 && shown->height > 0) {
        // The smaller ratio fits the whole eye: 2000 x 2000 in 1280 x 720 gives 0.36, so 720 x 720
        // placed at x = 280, y = 0.
        float k = std::min(float(ow) / float(shown->width), float(oh) / float(shown->height));
        int w = int(float(shown->width) * k), h = int(float(shown->height) * k);
        int x = (ow - w) / 2, y = (oh - h) / 2;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, I.eyeFbo);
        // The framebuffer still holds the last eye drawn, so the first eye's image is attached
        // again for reading.
        glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, shown->texture, 0);
        glBlitFramebuffer(0, 0, shown->width, shown->height, x, y, x + w, y + h, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        ++stats_.drawCalls;
    }
    // The swapchain's images must not stay attached once they go back.
    glBindFramebuffer(GL_FRAMEBUFFER, I.eyeFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    I.evict();
}

// Copies the output to the window's back buffer, stretched if the sizes differ; the caller swaps
// afterwards. Does nothing before a first frame has been drawn. The output keeps its contents and
// can still be read.
void GlRenderer::present(int windowWidth, int windowHeight) {
    Impl& I = *impl_;
    if (!I.output.fbo) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, I.output.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, I.output.width, I.output.height, 0, 0, windowWidth, windowHeight, GL_COLOR_BUFFER_BIT,
                      GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

Image GlRenderer::readOutput() const { return readTarget(impl_->output, impl_->readBuffer); }

Image GlRenderer::readScene() const {
    // The scene image counts only if the last frame went through it. It lacks the HUD whenever
    // that was drawn apart at the output's resolution.
    return readTarget(impl_->sceneUsed ? impl_->scene : impl_->output, impl_->readBuffer);
}

void GlRenderer::finish() { glFinish(); }

}  // namespace yr
