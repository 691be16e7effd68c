#pragma once
// Internal to engine/render: the off-screen framebuffers of one frame.
//
//   scene   (render-scale size; MSAA colour + depth renderbuffers, or without MSAA a colour
//            texture + depth-stencil texture)                     <- 3D scene
//   resolve (render-scale size, colour texture + depth)             only when scaled with MSAA
//   final   (full size, colour texture + depth-stencil)             <- resolved scene + UI
//   or the window itself, when nobody reads the frame back: one full-screen copy less, and
//   no final target at all
//
// The scene is drawn off-screen rather than into the window so that MSAA, the render scale,
// screenshots and render-to-texture tests do not depend on the window's pixel format; the
// final colour is then drawn onto the window with one full-screen triangle.
//
// Only world-space canvases read the scene's depth after the scene pass. Without MSAA they
// sample the scene's depth texture (SceneDepthTexture()), so the output needs no copy of it;
// with MSAA, ResolveDepth() copies it into the output, and the renderer calls that only when
// such a canvas draws.
// A scaled scene without MSAA reaches the output by a drawn triangle that samples its colour
// texture; the driver's scaling blits cost several times as much.
#include <cstdint>
#include <memory>

#include <glm/vec2.hpp>

namespace engine {
class Shader;
}

namespace engine::detail {

struct Framebuffer {
    unsigned fbo = 0;
    unsigned colourRb = 0;  // MSAA colour (scene) or 0
    unsigned colourTex = 0; // texture colour (resolve, final) or 0
    unsigned depthRb = 0;
    unsigned depthTex = 0; // depth-stencil texture instead of depthRb (scene without MSAA)
    glm::ivec2 size{0};
    int samples = 0;
};

class RenderTargets {
  public:
    RenderTargets();
    ~RenderTargets();
    RenderTargets(const RenderTargets&) = delete;
    RenderTargets& operator=(const RenderTargets&) = delete;

    // Reallocates what changed; returns false when the driver rejects the framebuffers.
    // toWindow: the frame ends on the window (framebuffer 0) when its depth and stencil can
    // take the scene's (single-sampled, 24 + 8 bits); the final target is then not kept.
    bool Ensure(glm::ivec2 finalSize, float renderScale, int samples, bool toWindow);
    bool EnsureShadow(int resolution);
    // Counts the shadow maps made: a new one holds no depth yet, so all of it needs clearing.
    unsigned ShadowGeneration() const { return _shadowGeneration; }

    const Framebuffer& Scene() const { return _scene; }
    const Framebuffer& Final() const { return _final; } // empty while the output is the window
    // Where the frame ends: the final target or the window, at the full size.
    unsigned OutputFbo() const { return _toWindow ? 0u : _final.fbo; }
    glm::ivec2 OutputSize() const { return _finalSize; }
    bool OutputIsWindow() const { return _toWindow; }
    bool Scaled() const { return _scaled; }
    // Copies the scene's colour into the output (resolving samples and scaling as
    // needed); the caller may instead draw the output from SceneTexture() itself (a post filter).
    void ResolveColour();
    // The scene's colour and depth as textures (0 with MSAA: resolve them instead).
    unsigned SceneTexture() const { return _scene.colourTex; }
    unsigned SceneDepthTexture() const { return _scene.depthTex; }
    // Gives the output the MSAA scene's depth and stencil (a no-op when already copied this
    // frame); leaves the output bound for drawing.
    void ResolveDepth();
    // Call after the scene pass: the output's depth is stale again.
    void SceneDrawn() { _depthResolved = false; }

    unsigned ShadowFbo() const { return _shadowFbo; }
    unsigned ShadowTexture() const { return _shadowTex; }
    int ShadowResolution() const { return _shadowSize; }

    void Release();

  private:
    void Free(Framebuffer& fb);
    bool Make(Framebuffer& fb, glm::ivec2 size, int samples, bool texture, bool depthTexture = false);
    void UseWindow(bool window);
    // Blits the GL buffer bits from the scene into the output.
    void CopySceneToOutput(unsigned buffers, unsigned scaledFilter);
    // Draws the scaled scene's colour texture over the output.
    void DrawSceneToOutput();

    struct Upscale;
    std::unique_ptr<Upscale> _upscale; // made on first use
    Framebuffer _scene, _resolve, _final;
    glm::ivec2 _finalSize{0};
    bool _scaled = false;
    bool _toWindow = false;
    int _windowFits = -1; // whether the window's buffers can take the scene's depth (-1: not asked)
    bool _depthResolved = false;
    unsigned _shadowFbo = 0, _shadowTex = 0;
    int _shadowSize = 0;
    unsigned _shadowGeneration = 0;
    std::uint64_t _context = 0;
};

} // namespace engine::detail
