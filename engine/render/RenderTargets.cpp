/*
 * Allocates the framebuffers a frame is drawn through and moves the scene's picture from them to
 * the output. Ensure comes first each frame: it notices a changed GL context, decides whether the
 * output is the window, and remakes only the targets whose size or sample count differs.
 * EnsureShadow relies on that context check. After the scene pass, ResolveColour picks a blit or a
 * drawn triangle, and ResolveDepth copies depth on demand. GL names are deleted only while the
 * context that made them is current; otherwise they are just forgotten.
 */
#include "engine/render/RenderTargets.h"

#include <algorithm>
#include <cmath>

#include <epoxy/gl.h>
#include <glm/common.hpp>
#include <glm/vec2.hpp>

#include "engine/core/Log.h"
#include "engine/render/GlContext.h"
#include "engine/render/RenderShaders.h"
#include "engine/render/Shader.h"

namespace engine::detail {

// Built on the first scaled draw, so the shader is not compiled for frames that never need it. It
// remembers its own context because Ensure destroys it after the context may already have changed.
struct RenderTargets::Upscale {
    Shader colour{"upscale", shaders::kBlitVertex, shaders::kUpscaleFragment};
    unsigned vao = 0;
    std::uint64_t context = GlContext::CurrentId();
    // The vertex shader derives its corners from gl_VertexID, so this array object has no
    // attributes, but a core profile still needs one bound to draw.
    Upscale() { glGenVertexArrays(1, &vao); }
    ~Upscale() {
        if (context == GlContext::CurrentId() && vao)
            glDeleteVertexArrays(1, &vao);
    }
};

// Defined here, like the destructor, because the unique_ptr to Upscale needs the complete type,
// which the header only declares.
RenderTargets::RenderTargets() = default;

RenderTargets::~RenderTargets() {
    Release();
}

// Deletes whatever names are set, then resets the struct, so a second call does nothing. Under
// another context the deletes are skipped: the same numbers could belong to that context's
// objects.
void RenderTargets::Free(Framebuffer& fb) {
    if (_context == GlContext::CurrentId() && _context != 0) {
        if (fb.fbo)
            glDeleteFramebuffers(1, &fb.fbo);
        if (fb.colourRb)
            glDeleteRenderbuffers(1, &fb.colourRb);
        if (fb.colourTex)
            glDeleteTextures(1, &fb.colourTex);
        if (fb.depthRb)
            glDeleteRenderbuffers(1, &fb.depthRb);
        if (fb.depthTex)
            glDeleteTextures(1, &fb.depthTex);
    }
    fb = {};
}

void RenderTargets::Release() {
    Free(_scene);
    Free(_resolve);
    Free(_final);
    if (_context == GlContext::CurrentId() && _context != 0) {
        if (_shadowFbo)
            glDeleteFramebuffers(1, &_shadowFbo);
        if (_shadowTex)
            glDeleteTextures(1, &_shadowTex);
    }
    _shadowFbo = _shadowTex = 0;
    // Zero matches no valid resolution, so the next EnsureShadow builds a new map.
    _shadowSize = 0;
    _upscale.reset();
}

// Frees the old objects, then builds colour and depth as either textures or renderbuffers. Callers
// pass zero samples whenever they ask for a texture, since the texture path is single-sampled.
// Framebuffer 0 is left bound.
bool RenderTargets::Make(Framebuffer& fb, glm::ivec2 size, int samples, bool texture, bool depthTexture) {
    Free(fb);
    fb.size = size;
    fb.samples = samples;
    glGenFramebuffers(1, &fb.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fb.fbo);
    if (texture) {
        glGenTextures(1, &fb.colourTex);
        glBindTexture(GL_TEXTURE_2D, fb.colourTex);
        // BGRA as the upload order lets the driver store the texture in the window's channel
        // order: the software renderer then reads and writes it without swizzling (the same
        // pixels, 1-2 ms less CPU a frame).
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
        // The default minifying filter expects mipmaps, which are never made here; without this
        // the texture would be incomplete. Linear filtering also serves the upscale and the post
        // filter's in-between taps.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, fb.colourTex, 0);
    } else {
        glGenRenderbuffers(1, &fb.colourRb);
        glBindRenderbuffer(GL_RENDERBUFFER, fb.colourRb);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, size.x, size.y);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, fb.colourRb);
    }
    if (depthTexture) {
        glGenTextures(1, &fb.depthTex);
        glBindTexture(GL_TEXTURE_2D, fb.depthTex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH24_STENCIL8, size.x, size.y, 0, GL_DEPTH_STENCIL,
                     GL_UNSIGNED_INT_24_8, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, fb.depthTex, 0);
    } else {
        glGenRenderbuffers(1, &fb.depthRb);
        glBindRenderbuffer(GL_RENDERBUFFER, fb.depthRb);
        // Colour and depth must have equal sample counts or the framebuffer is incomplete, so a
        // colour texture forces 0 here.
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, texture ? 0 : samples, GL_DEPTH24_STENCIL8, size.x,
                                         size.y);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, fb.depthRb);
    }
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        Log::Error("renderer: off-screen framebuffer incomplete (status " + std::to_string(status) + ")");
        // Leaves fbo at 0, which makes the next Ensure try again.
        Free(fb);
        return false;
    }
    return true;
}

// Compares each target with what this frame needs and remakes only the mismatches, so an unchanged
// frame allocates nothing. A failed target does not stop the others from being tried.
bool RenderTargets::Ensure(glm::ivec2 finalSize, float renderScale, int samples, bool toWindow) {
    const std::uint64_t context = GlContext::CurrentId();
    if (context != _context) {
        // A new context: the old names are meaningless.
        _scene = _resolve = _final = {};
        _upscale.reset();
        _shadowFbo = _shadowTex = 0;
        _shadowSize = 0;
        _windowFits = -1;
        _context = context;
    }
    // Must follow the context check, which resets the cached answer about the window, and precede
    // the choice of whether to keep a final target.
    UseWindow(toWindow);
    finalSize = glm::max(finalSize, glm::ivec2(1));
    _finalSize = finalSize;
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // The request is limited to what the driver offers; the inner max keeps the upper bound from
    // falling below the lower one.
    samples = std::clamp(samples, 0, std::max(0, static_cast<int>(maxSamples)));
    const float scale = std::clamp(renderScale, 0.25f, 1.0f);
    // Rounded per axis and at least one pixel: 1280x720 at 0.75 gives 960x540, while 1x1 at 0.25
    // would round to 0 and is raised to 1.
    const glm::ivec2 sceneSize =
        glm::max(glm::ivec2(glm::round(glm::vec2(finalSize) * scale)), glm::ivec2(1));
    // Compares sizes, not the factor: 100x100 at 0.999 rounds back to 100x100 and counts as
    // unscaled.
    _scaled = sceneSize != finalSize;
    bool ok = true;
    // Without samples the scene's colour and depth are textures: a post filter reads the one,
    // world-space canvases the other.
    if (_scene.fbo == 0 || _scene.size != sceneSize || _scene.samples != samples)
        ok = Make(_scene, sceneSize, samples, samples == 0, samples == 0) && ok;
    // Its own depth and stencil: the anti-aliasing filter marks its stencil, MSAA canvases test
    // its depth, and the scene's depth texture is never attached where it is also read.
    if (_toWindow)
        Free(_final);
    else if (_final.fbo == 0 || _final.size != finalSize)
        ok = Make(_final, finalSize, 0, true) && ok;
    // Its existence is the signal CopySceneToOutput uses to take the two-step path, so it is freed
    // as soon as either condition ends.
    if (_scaled && samples > 0) {
        if (_resolve.fbo == 0 || _resolve.size != sceneSize)
            ok = Make(_resolve, sceneSize, 0, true) && ok;
    } else if (_resolve.fbo) {
        Free(_resolve);
    }
    return ok;
}

// Returns true when a map of this resolution is ready. Call it after Ensure in the same frame: the
// deletes below assume the stored names belong to the current context.
bool RenderTargets::EnsureShadow(int resolution) {
    if (resolution <= 0)
        return false;
    if (_shadowFbo && _shadowSize == resolution)
        return true;
    if (_shadowFbo)
        glDeleteFramebuffers(1, &_shadowFbo);
    if (_shadowTex)
        glDeleteTextures(1, &_shadowTex);
    _shadowSize = resolution;
    // The renderer compares this count with the one it last drew; a difference makes it clear the
    // whole map instead of only the changed parts.
    ++_shadowGeneration;
    glGenTextures(1, &_shadowTex);
    glBindTexture(GL_TEXTURE_2D, _shadowTex);
    // 16 bits resolve millimetres over the light's range, and halve the map's memory and the
    // bandwidth of every shadow tap.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, resolution, resolution, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_SHORT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The scene shader reads the map through sampler2DShadow, which needs compare mode. A fetch
    // then yields 1 where the fragment's depth is at most the stored one, meaning lit, and linear
    // filtering blends neighbouring results.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &_shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, _shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, _shadowTex, 0);
    const GLenum none = GL_NONE;
    // The framebuffer has depth only, so colour output and reading are switched off; desktop GL
    // may otherwise call it incomplete. The plural call is used because GL ES has no glDrawBuffer.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        Log::Error("renderer: shadow framebuffer incomplete; shadows off");
        glDeleteFramebuffers(1, &_shadowFbo);
        glDeleteTextures(1, &_shadowTex);
        _shadowFbo = _shadowTex = 0;
        // With name and size both cleared, the next call retries instead of reporting a map that
        // does not exist.
        _shadowSize = 0;
        return false;
    }
    return true;
}

// Copies the chosen buffers by blit, through the resolve target if there is one. Depth and stencil
// must come with GL_NEAREST, as GL rejects a linear filter for them. The output stays bound for
// drawing but the source for reading.
void RenderTargets::CopySceneToOutput(unsigned buffers, unsigned scaledFilter) {
    const glm::ivec2 s = _scene.size, f = _finalSize;
    unsigned source = _scene.fbo;
    if (_resolve.fbo) {
        // Samples first at the same size (a multisampled blit cannot scale), then scale.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, _scene.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _resolve.fbo);
        glBlitFramebuffer(0, 0, s.x, s.y, 0, 0, s.x, s.y, buffers, GL_NEAREST);
        source = _resolve.fbo;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, OutputFbo());
    // Unscaled, both rectangles are equal, so nearest copies texel for texel.
    glBlitFramebuffer(0, 0, s.x, s.y, 0, 0, f.x, f.y, buffers, _scaled ? scaledFilter : GL_NEAREST);
}

// Needs a scene without MSAA, because only then does the scene have a colour texture to sample.
// Blending, culling and depth test are left disabled.
void RenderTargets::DrawSceneToOutput() {
    if (!_upscale)
        _upscale = std::make_unique<Upscale>();
    if (!_upscale->colour.Valid())
        return;
    glBindFramebuffer(GL_FRAMEBUFFER, OutputFbo());
    glViewport(0, 0, _finalSize.x, _finalSize.y);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    _upscale->colour.Use();
    _upscale->colour.Set("u_source", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, _scene.colourTex);
    glBindVertexArray(_upscale->vao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
}

// Queries the window's buffers once per context and caches the result: -1 unasked, 0 unsuitable, 1
// suitable. A caller asking for an unsuitable window gets the final target instead.
void RenderTargets::UseWindow(bool window) {
    if (window && _windowFits < 0) {
        // The depth copy for MSAA canvases and the filter's stencil need matching buffers; else
        // keep the target.
        GLint depth = 0, stencil = 0, samples = 0;
        // The queries below describe the bound framebuffer, so the window's must be bound first.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depth);
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE,
                                              &stencil);
        glGetIntegerv(GL_SAMPLE_BUFFERS, &samples);
        _windowFits = depth == 24 && stencil == 8 && samples == 0;
    }
    _toWindow = window && _windowFits == 1;
}

// Only a scaled scene without samples is drawn. Multisampled scenes need a blit to resolve, and an
// unscaled one is a plain copy.
void RenderTargets::ResolveColour() {
    if (_scaled && _scene.samples == 0)
        DrawSceneToOutput();
    else
        CopySceneToOutput(GL_COLOR_BUFFER_BIT, GL_LINEAR);
}

// The flag makes several canvases in one frame share one copy; SceneDrawn clears it for the next.
// Without MSAA this only binds the output.
void RenderTargets::ResolveDepth() {
    if (!_depthResolved && _scene.samples > 0) {
        CopySceneToOutput(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT, GL_NEAREST);
        _depthResolved = true;
    }
    // Binds both targets again, since the copy leaves the source bound for reading.
    glBindFramebuffer(GL_FRAMEBUFFER, OutputFbo());
}

} // namespace engine::detail
