/*
 * Collects coloured, textured triangles into spans and draws each span with as few texture changes
 * as its order allows. Begin() opens a span, the Add calls clip their geometry on the CPU against
 * the top of the clip stack, and Emit() appends the result and extends or starts a draw command.
 * End() closes the span and, with the GPU enabled, passes it to Flush() and discards it; otherwise
 * the span stays in _spans until Clear(). GL objects are made on the first flush that has
 * vertices, so building geometry needs no context.
 */
#include "engine/render/UiBatch.h"

#include <algorithm>
#include <cassert>
#include <string>
#include <utility>

#include <epoxy/gl.h>

#include "engine/render/GlContext.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {

constexpr const char* kVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_colour;
uniform mat4 u_transform;
out vec2 v_uv;
out vec4 v_colour;
void main() {
    v_uv = a_uv;
    v_colour = a_colour;
    gl_Position = u_transform * vec4(a_position, 1.0);
}
)";

// Compiled in two variants from one source. With SCENE_DEPTH the shader does the depth test itself
// against a texture; u_depthScale maps target pixels to depth texels, so at 0.5 the pixel centre
// 100.5 reads texel 50. Equal depths pass.
constexpr const char* kFragment = R"(
in vec2 v_uv;
in vec4 v_colour;
uniform sampler2D u_texture;
#ifdef SCENE_DEPTH
uniform highp sampler2D u_sceneDepth;
uniform vec2 u_depthScale;
#endif
out vec4 o_colour;
void main() {
#ifdef SCENE_DEPTH
    // The LEQUAL depth test, on the 24-bit values a depth buffer compares.
    highp float scene = texelFetch(u_sceneDepth, ivec2(gl_FragCoord.xy * u_depthScale), 0).r;
    if (floor(gl_FragCoord.z * 16777215.0 + 0.5) > floor(scene * 16777215.0 + 0.5))
        discard;
#endif
    o_colour = texture(u_texture, v_uv) * v_colour;
}
)";

UiVertex Lerp(const UiVertex& a, const UiVertex& b, float t) {
    return {a.position + (b.position - a.position) * t, a.uv + (b.uv - a.uv) * t,
            a.colour + (b.colour - a.colour) * t};
}

// Sutherland-Hodgman against one axis-aligned edge: keeps points with sign * (p[axis] - bound) >= 0.
void ClipEdge(const std::vector<UiVertex>& in, std::vector<UiVertex>& out, int axis, float bound,
              float sign) {
    // Clearing first means in and out must be different vectors.
    out.clear();
    const std::size_t n = in.size();
    for (std::size_t i = 0; i < n; ++i) {
        const UiVertex& a = in[i];
        const UiVertex& b = in[(i + 1) % n];
        const float da = sign * (a.position[axis] - bound);
        const float db = sign * (b.position[axis] - bound);
        if (da >= 0)
            out.push_back(a);
        // The edge crosses the bound, so da and db differ and the division is sound. For bound 10
        // and sign 1, a at 4 and b at 14 give da = -6, db = 4 and t = 0.6, which lands on 10.
        // Position, uv and colour are all cut at the same t.
        if ((da >= 0) != (db >= 0))
            out.push_back(Lerp(a, b, da / (da - db)));
    }
}

// Edges count as inside, matching the >= 0 in ClipEdge, so geometry that touches the rectangle
// takes the quick path unclipped.
bool Inside(const UiVertex& v, const UiClipRect& r) {
    return v.position.x >= r.min.x && v.position.x <= r.max.x && v.position.y >= r.min.y &&
           v.position.y <= r.max.y;
}

} // namespace

// GL state shared by the spans of one batch. Its constructor makes GL calls, so it may only be
// built with a context current, which is why Flush() creates it late.
struct UiBatch::Gpu {
    Shader shader{"ui", kVertex, kFragment};
    std::optional<Shader> sceneDepth; // made on first use: only world-space canvases need it
    unsigned vao = 0;
    unsigned vbo = 0;
    std::size_t capacity = 0; // vertices
    // Stands in for a null texture: sampling white leaves the vertex colour unchanged, so plain
    // and textured geometry share a shader.
    Texture white{1, 1, TextureFilter::Nearest};

    Gpu() {
        white.SetPixel(0, 0, {255, 255, 255, 255});
        glGenVertexArrays(1, &vao);
        glGenBuffers(1, &vbo);
        // The vertex array remembers the attribute layout and the buffer each attribute reads
        // from, so Flush() only has to bind it. Offsets come from UiVertex and the locations match
        // those in kVertex.
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                              reinterpret_cast<void*>(offsetof(UiVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                              reinterpret_cast<void*>(offsetof(UiVertex, uv)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                              reinterpret_cast<void*>(offsetof(UiVertex, colour)));
        glBindVertexArray(0);
    }
    std::uint64_t context = GlContext::CurrentId();
    ~Gpu() {
        // The names mean something only in the context that made them; deleting them in another
        // could destroy unrelated objects.
        if (context != GlContext::CurrentId())
            return; // died with its context
        glDeleteBuffers(1, &vbo);
        glDeleteVertexArrays(1, &vao);
    }
};

UiBatch::UiBatch(bool gpu) : _gpuEnabled(gpu) {}

// Defined here, where Gpu is a complete type, so that it can be destroyed.
UiBatch::~UiBatch() = default;

void UiBatch::Begin(const glm::mat4& transform, const UiBatchOptions& options) {
    assert(!_inSpan && "UiBatch::Begin called twice: call End() first");
    if (_inSpan)
        End();
    _inSpan = true;
    UiSpan span;
    span.transform = transform;
    span.options = options;
    _spans.push_back(std::move(span));
    // Clip rectangles belong to one span and do not carry over into the next.
    _clipStack.clear();
}

void UiBatch::AddQuad(const glm::vec3 corners[4], const glm::vec2 uvs[4], const glm::vec4& colour,
                      const Texture* texture) {
    const glm::vec4 colours[4] = {colour, colour, colour, colour};
    AddQuad(corners, uvs, colours, texture);
}

// Corners go round the outline, because the quad is split along the diagonal from corner 0 to
// corner 2. Clipping compares x and y before the span's transform, so clip rectangles are in the
// same space as the corners.
void UiBatch::AddQuad(const glm::vec3 corners[4], const glm::vec2 uvs[4], const glm::vec4 colours[4],
                      const Texture* texture) {
    const UiVertex v[4] = {{corners[0], uvs[0], colours[0]},
                           {corners[1], uvs[1], colours[1]},
                           {corners[2], uvs[2], colours[2]},
                           {corners[3], uvs[3], colours[3]}};
    if (!_clipStack.empty()) {
        // Clip the quad as one polygon so the seam between its triangles stays exact.
        const UiClipRect& r = _clipStack.back();
        if (Inside(v[0], r) && Inside(v[1], r) && Inside(v[2], r) && Inside(v[3], r)) {
            const UiVertex tri[6] = {v[0], v[1], v[2], v[0], v[2], v[3]};
            Emit(tri, 6, texture);
            return;
        }
        // Each pass reads one scratch vector and writes the other; after four passes the polygon
        // is back in _scratchA.
        _scratchA.assign(v, v + 4);
        ClipEdge(_scratchA, _scratchB, 0, r.min.x, 1.0f);
        ClipEdge(_scratchB, _scratchA, 0, r.max.x, -1.0f);
        ClipEdge(_scratchA, _scratchB, 1, r.min.y, 1.0f);
        ClipEdge(_scratchB, _scratchA, 1, r.max.y, -1.0f);
        // Fans the convex polygon out from its first point: n points give n - 2 triangles, so a
        // five-sided remainder gives 3. Writing the test as i + 1 < size keeps an empty result
        // from wrapping around, as size - 1 would.
        for (std::size_t i = 1; i + 1 < _scratchA.size(); ++i) {
            const UiVertex tri[3] = {_scratchA[0], _scratchA[i], _scratchA[i + 1]};
            Emit(tri, 3, texture);
        }
        return;
    }
    const UiVertex tri[6] = {v[0], v[1], v[2], v[0], v[2], v[3]};
    Emit(tri, 6, texture);
}

void UiBatch::AddRect(glm::vec2 min, glm::vec2 max, glm::vec2 uvMin, glm::vec2 uvMax, const glm::vec4& colour,
                      const Texture* texture) {
    const glm::vec3 corners[4] = {{min.x, min.y, 0}, {max.x, min.y, 0}, {max.x, max.y, 0}, {min.x, max.y, 0}};
    const glm::vec2 uvs[4] = {{uvMin.x, uvMin.y}, {uvMax.x, uvMin.y}, {uvMax.x, uvMax.y}, {uvMin.x, uvMax.y}};
    AddQuad(corners, uvs, colour, texture);
}

void UiBatch::AddTriangles(std::span<const UiVertex> vertices, const Texture* texture) {
    // An incomplete last triangle is dropped: 7 vertices are treated as 6.
    const std::size_t count = vertices.size() - vertices.size() % 3;
    if (_clipStack.empty()) {
        Emit(vertices.data(), count, texture);
        return;
    }
    const UiClipRect& r = _clipStack.back();
    for (std::size_t t = 0; t < count; t += 3) {
        const UiVertex* tri = &vertices[t];
        if (Inside(tri[0], r) && Inside(tri[1], r) && Inside(tri[2], r)) {
            Emit(tri, 3, texture);
            continue;
        }
        _scratchA.assign(tri, tri + 3);
        ClipEdge(_scratchA, _scratchB, 0, r.min.x, 1.0f);
        ClipEdge(_scratchB, _scratchA, 0, r.max.x, -1.0f);
        ClipEdge(_scratchA, _scratchB, 1, r.min.y, 1.0f);
        ClipEdge(_scratchB, _scratchA, 1, r.max.y, -1.0f);
        for (std::size_t i = 1; i + 1 < _scratchA.size(); ++i) {
            const UiVertex out[3] = {_scratchA[0], _scratchA[i], _scratchA[i + 1]};
            Emit(out, 3, texture);
        }
    }
}

// Stores the overlap with the enclosing rectangle, so testing against the top of the stack covers
// all outer ones. Pushing x 120..150 inside 0..100 first gives 120..100, then the maximum is
// raised to 120, leaving no area.
void UiBatch::PushClipRect(const UiClipRect& rect) {
    UiClipRect r = rect;
    if (!_clipStack.empty()) {
        const UiClipRect& outer = _clipStack.back();
        r.min = glm::max(r.min, outer.min);
        r.max = glm::min(r.max, outer.max);
    }
    r.max = glm::max(r.max, r.min); // empty, not inverted
    _clipStack.push_back(r);
}

void UiBatch::PopClipRect() {
    assert(!_clipStack.empty() && "UiBatch::PopClipRect without a matching PushClipRect");
    if (!_clipStack.empty())
        _clipStack.pop_back();
}

// No value means unclipped, which differs from an empty rectangle, where no area is left.
std::optional<UiClipRect> UiBatch::CurrentClipRect() const {
    if (_clipStack.empty())
        return std::nullopt;
    return _clipStack.back();
}

void UiBatch::Emit(const UiVertex* vertices, std::size_t count, const Texture* texture) {
    assert(_inSpan && "UiBatch: add geometry between Begin() and End()");
    if (!_inSpan || count == 0)
        return;
    UiSpan& span = _spans.back();
    // Only neighbouring geometry is merged, to keep the painting order: textures A, A, B, A make
    // three commands. The pointer is kept and used in Flush(), so with the GPU enabled the texture
    // must live until End().
    if (span.commands.empty() || span.commands.back().texture != texture) {
        span.commands.push_back({texture, span.vertices.size(), 0});
    }
    span.vertices.insert(span.vertices.end(), vertices, vertices + count);
    span.commands.back().vertexCount += count;
}

void UiBatch::End() {
    assert(_inSpan && "UiBatch::End without Begin");
    if (!_inSpan)
        return;
    _inSpan = false;
    _clipStack.clear();
    UiSpan& span = _spans.back();
    // Counted before the flush, so the numbers are gathered without a GPU too. A command is one
    // draw call.
    _stats.spans += 1;
    _stats.drawCalls += span.commands.size();
    _stats.triangles += span.vertices.size() / 3;
    if (_gpuEnabled) {
        Flush(span);
        _spans.pop_back();
    }
}

void UiBatch::Clear() {
    _spans.clear();
    _clipStack.clear();
    _inSpan = false;
}

void UiBatch::Flush(UiSpan& span) {
    if (span.vertices.empty())
        return;
    // The callback is taken out of the member before it runs, so it fires once per setting. It
    // runs ahead of the _depthTexture check below, so a texture set by it already counts for this
    // span.
    if (span.options.depthTest && _beforeDepthTest)
        std::exchange(_beforeDepthTest, nullptr)();
    if (!_gpu)
        _gpu = std::make_unique<Gpu>();
    Gpu& gpu = *_gpu;
    // With a depth texture the shader variant tests depth and the fixed test is switched off
    // further down; without one, GL's own depth test is used.
    const bool sampleDepth = span.options.depthTest && _depthTexture != 0;
    if (sampleDepth && !gpu.sceneDepth)
        gpu.sceneDepth.emplace("ui scene depth", kVertex, std::string("#define SCENE_DEPTH\n") + kFragment);
    Shader& shader = sampleDepth ? *gpu.sceneDepth : gpu.shader;
    if (!shader.Valid())
        return;

    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    const std::size_t bytes = span.vertices.size() * sizeof(UiVertex);
    if (span.vertices.size() > gpu.capacity) {
        // At least doubles, so slowly growing spans do not reallocate every time: from 100, a span
        // of 150 gives 200, and one of 500 gives 500.
        gpu.capacity = std::max(span.vertices.size(), gpu.capacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(gpu.capacity * sizeof(UiVertex)), nullptr,
                     GL_STREAM_DRAW);
    } else {
        // Orphan the old storage so the driver need not wait for the previous draw.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(gpu.capacity * sizeof(UiVertex)), nullptr,
                     GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), span.vertices.data());

    glEnable(GL_BLEND);
    // Additive leaves the target's alpha as it was. Normal blending accumulates coverage: alpha
    // 0.5 over 0.5 gives 0.5 + 0.5 * 0.5 = 0.75.
    if (span.options.additive)
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    else
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Mirrored transforms and flat quads seen from behind reverse the winding, and culling could
    // drop them.
    glDisable(GL_CULL_FACE);
    if (span.options.depthTest && !sampleDepth) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    // Blended geometry is tested against depth but does not write it, so it cannot hide what is
    // drawn after it.
    glDepthMask(GL_FALSE);

    shader.Use();
    shader.Set("u_transform", span.transform);
    shader.Set("u_texture", 0);
    if (sampleDepth) {
        shader.Set("u_sceneDepth", 1);
        shader.Set("u_depthScale", _depthScale);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, _depthTexture);
    }
    // Bind(0) makes unit 0 active before any upload, so the depth texture on unit 1 stays bound
    // through the loop.
    for (const UiDrawCommand& command : span.commands) {
        (command.texture ? *command.texture : gpu.white).Bind(0);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(command.firstVertex),
                     static_cast<GLsizei>(command.vertexCount));
    }
    if (sampleDepth) { // unbound, so the next scene pass never has it both bound and attached
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, 0);
        glActiveTexture(GL_TEXTURE0);
    }
    glBindVertexArray(0);
    // Must be restored: with depth writes off, a later glClear would leave the depth buffer
    // untouched.
    glDepthMask(GL_TRUE);
}

} // namespace engine
