#pragma once
// 2D quads and triangles for canvases, batched by texture and drawn in submission order.
//
// One Begin(transform) ... End() span per canvas. Vertices are in the canvas's own units
// (pixels for screen-space canvases, canvas-local units for world-space ones) and the span's
// transform takes them to clip space:
//   screen-space: glm::ortho(0, width, 0, height, -1, 1)   (bottom-left origin, pixels)
//   world-space:  camera viewProjection * canvasLocalToWorld
// The batch records on the CPU; End() draws only when the batch was made for a GL context
// (the Renderer's batch, handed to overlay drawers, see Overlay.h). A CPU-only batch keeps the
// recorded spans until Clear(), so UI tests can inspect exactly what would be drawn.
//
// Blending is straight alpha (src * a + dst * (1 - a)); the shader samples texture * colour.
// Fills (horizontal, vertical, radial) are the UI's job: it emits the clipped quads or
// triangles itself. Draw order is call order; nothing is sorted.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {

class Texture;

struct UiVertex {
    glm::vec3 position{0.0f}; // canvas units; z is 0 for flat canvases
    glm::vec2 uv{0.0f};       // texture coordinates (v = 0 is the texture's top row)
    glm::vec4 colour{1.0f};   // straight-alpha RGBA 0..1, multiplied with the texture
};

// An axis-aligned rectangle in canvas units (the vertices' coordinates before the transform).
struct UiClipRect {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
    bool operator==(const UiClipRect&) const = default;
};

struct UiBatchOptions {
    bool depthTest = false; // world-space canvases test against the scene's depth (never write it)
    bool additive = false;  // src * a + dst (glows); the renderer's effects use it
};

// One recorded draw: consecutive triangles sharing a texture within one Begin/End span.
struct UiDrawCommand {
    const Texture* texture = nullptr; // nullptr draws untextured (white)
    std::size_t firstVertex = 0;      // into UiSpan::vertices; 3 vertices per triangle
    std::size_t vertexCount = 0;
};

struct UiSpan {
    glm::mat4 transform{1.0f};
    UiBatchOptions options;
    std::vector<UiVertex> vertices; // triangle list
    std::vector<UiDrawCommand> commands;
};

struct UiBatchStats {
    std::size_t spans = 0;
    std::size_t drawCalls = 0;
    std::size_t triangles = 0;
};

class UiBatch {
  public:
    // gpu = false: record only (headless, tests). gpu = true: End() draws; needs a current GL
    // context at every End() call and at destruction.
    explicit UiBatch(bool gpu = false);
    ~UiBatch();
    UiBatch(const UiBatch&) = delete;
    UiBatch& operator=(const UiBatch&) = delete;

    void Begin(const glm::mat4& transform, const UiBatchOptions& options = {});

    // Corners counter-clockwise from the bottom-left: bottom-left, bottom-right, top-right,
    // top-left, with one uv each. A sprite's uvs come from Sprite::Corners() (SpriteAtlas.h).
    void AddQuad(const glm::vec3 corners[4], const glm::vec2 uvs[4], const glm::vec4& colour,
                 const Texture* texture);
    // Same, with a colour per corner (gradients, per-vertex fades).
    void AddQuad(const glm::vec3 corners[4], const glm::vec2 uvs[4], const glm::vec4 colours[4],
                 const Texture* texture);
    // 2D convenience: an axis-aligned rectangle with a uv rectangle (uvMin at rect.min).
    void AddRect(glm::vec2 min, glm::vec2 max, glm::vec2 uvMin, glm::vec2 uvMax, const glm::vec4& colour,
                 const Texture* texture);
    // A triangle list: vertices.size() must be a multiple of 3 (extra vertices are dropped).
    void AddTriangles(std::span<const UiVertex> vertices, const Texture* texture);

    // Clipping, in canvas units, applied on the CPU to everything added while it is set
    // (nested rectangles intersect). Works for screen- and world-space canvases alike.
    void PushClipRect(const UiClipRect& rect);
    void PopClipRect();
    std::optional<UiClipRect> CurrentClipRect() const;

    // Closes the span; a GPU batch draws it now and forgets it.
    void End();

    // Recorded spans of a CPU-only batch (a GPU batch keeps nothing after End()).
    const std::vector<UiSpan>& Spans() const { return _spans; }
    void Clear();

    // Counts since the last ResetStats(): what the GPU drew, or what a CPU batch recorded.
    const UiBatchStats& Stats() const { return _stats; }
    void ResetStats() { _stats = {}; }

    bool InSpan() const { return _inSpan; }

    // Runs once, just before the next depth-tested span draws, then is cleared: the renderer
    // copies the scene's depth under the UI only when a world-space canvas needs it.
    void SetBeforeDepthTest(std::function<void()> hook) { _beforeDepthTest = std::move(hook); }
    // While set (non-zero), depth-tested spans pass where the bound depth test would, against
    // this single-sampled depth texture instead of the target's depth buffer: the UI's target
    // then needs no copy of the scene's depth. scale takes the target's pixels to the
    // texture's (its size over the target's).
    void SetDepthTexture(unsigned texture, glm::vec2 scale = glm::vec2(1.0f)) {
        _depthTexture = texture;
        _depthScale = scale;
    }

  private:
    void Emit(const UiVertex* vertices, std::size_t count, const Texture* texture);
    void Flush(UiSpan& span);

    struct Gpu;
    bool _gpuEnabled = false;
    bool _inSpan = false;
    std::vector<UiSpan> _spans;
    std::vector<UiClipRect> _clipStack;
    std::vector<UiVertex> _scratchA, _scratchB; // clipping buffers, reused
    UiBatchStats _stats;
    std::function<void()> _beforeDepthTest;
    unsigned _depthTexture = 0;
    glm::vec2 _depthScale{1.0f};
    std::unique_ptr<Gpu> _gpu;
};

} // namespace engine
