#pragma once
// The RuntimeSystem that draws a frame: the 3D scene from the active camera (every active
// MeshRenderer, ParticleSystem and TrailRenderer), then the overlay drawers (the UI).
//
// Render() needs a current GL context; the window driver calls it after Runtime::Frame, and
// tests call it on an off-screen context. Headless runs simply never add a Renderer.
// Quality (shadow resolution, soft shadows, render scale, MSAA) follows the QualitySettings
// system when the runtime has one, else the high level.
//
// Per frame: shadow map from the first active Light (if it casts shadows and the level has
// them; casters that did not change keep their depth from earlier frames), opaque and
// cutout meshes, transparent meshes back to front, particles and trails (no depth writes),
// resolve (or anti-alias) into the output, overlays at full resolution, present. Small meshes sharing a material draw as one call (MeshBatcher.h), and
// each material draws with a scene-shader variant holding only the features it uses. A mesh
// with detail levels (Mesh.h) draws the coarsest whose surface strays under half a pixel from
// the true one at its distance, and under one texel in the shadow map.
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/RuntimeSystem.h"
#include "engine/render/Overlay.h"
#include "engine/render/ShadowRegions.h"

namespace engine {

class Camera;
class Component;
class Light;
class Material;
class Mesh;
class MeshRenderer;
class Runtime;
class Shader;
class Texture;
class UiBatch;

struct RenderSettings {
    // Ambient light by normal direction: above, at the horizon, below.
    glm::vec3 ambientSky{0.44f, 0.48f, 0.58f};
    glm::vec3 ambientEquator{0.36f, 0.36f, 0.38f};
    glm::vec3 ambientGround{0.22f, 0.21f, 0.20f};
    bool fog = false;
    glm::vec3 fogColor{0.55f, 0.62f, 0.72f};
    float fogStart = 40.0f;
    float fogEnd = 140.0f;
    float shadowDistance = 28.0f; // metres from the camera that the shadow map covers
};

struct RenderStats {
    std::size_t drawCalls = 0;
    std::size_t triangles = 0;
    std::size_t meshesDrawn = 0;
    std::size_t meshesCulled = 0;
    std::size_t shadowCasters = 0;
    std::size_t shadowTriangles = 0; // drawn into the shadow map this frame (not in triangles)
    std::size_t particles = 0;
    bool shadows = false;
    glm::ivec2 sceneSize{0};
};

class Renderer : public RuntimeSystem, public OverlayRegistry {
  public:
    explicit Renderer(Runtime& runtime);
    ~Renderer() override;

    RenderSettings& Settings() { return _settings; }

    // Draws one frame at size (pixels of the window's drawable). With presenting on (the
    // default), the frame is also drawn onto framebuffer 0 (the window).
    void Render(glm::ivec2 size);
    void SetPresentToWindow(bool present) { _present = present; }
    // Keeping (the default) draws each frame into a target of its own that ReadLastFrame()
    // reads back at any time, and copies it onto the window. Without it, a presented frame is
    // drawn straight onto the window: one full-screen copy less, nothing to read back.
    void SetKeepLastFrame(bool keep) { _keepFrame = keep; }

    // The last frame Render() drew, RGBA, rows from the TOP. False before the first frame and
    // after a frame that was not kept.
    bool ReadLastFrame(std::vector<std::uint8_t>& rgba, int& width, int& height) const;

    // The camera the last frame was drawn with (nullptr: none found; the frame was cleared
    // to RenderSettings' fog colour).
    Camera* LastCamera() const;
    const RenderStats& Stats() const { return _stats; }

    // Called after each pass of a frame is submitted, in this order: "collect" (both passes'
    // items gathered and uploaded), "shadow" (when the level has shadows), "scene", "effects",
    // "antialias" (or the resolve), "ui", "present" (only when the frame is kept off-window).
    // For probes that time the passes; null (the default): none.
    void SetPassHook(std::function<void(const char* pass)> hook) { _passHook = std::move(hook); }

    // Drops every GL object this renderer made; call before destroying the context.
    void ReleaseGl();

  private:
    struct Gpu;
    struct DrawItem;

    // Gathering (and batching) what each pass draws, before anything is drawn.
    void CollectShadowCasters();
    void CollectScene(const Camera& camera, const glm::mat4& viewProj);
    void Batch(DrawItem& item);
    // Draws items in order, merging neighbours that share a state into one call; bindState
    // runs when the state (material, shadow receiving) changes and returns the program it bound.
    template <typename BindState>
    void DrawItems(const std::vector<DrawItem>& items, BindState&& bindState);
    void DrawScene(const glm::mat4& viewProj);
    void SetFrameUniforms(Shader& shader, const glm::mat4& viewProj);
    // The light's view of the camera's shadow range (its matrix and texel size this frame).
    void FitShadow(const Light& light, const glm::mat4& view, float aspect);
    void RenderShadowMap();
    void DrawEffects(const glm::mat4& viewProj, const glm::vec3& cameraPos, const glm::vec3& right,
                     const glm::vec3& up);
    Shader& BindMaterial(const Material& material, bool receiveShadows);
    // The scene program with these features compiled in, its frame uniforms set for this frame.
    Shader& SceneShader(unsigned features);
    void PostAntialias(); // the scene through the anti-aliasing filter into the output
    void Present(glm::ivec2 size);
    void PassDone(const char* pass) const {
        if (_passHook)
            _passHook(pass);
    }

    Runtime& _runtime;
    RenderSettings _settings;
    RenderStats _stats;
    std::unique_ptr<Gpu> _gpu;
    std::unique_ptr<UiBatch> _batch;
    std::vector<DrawItem> _shadowItems, _opaqueItems, _transparentItems; // this frame's, reused
    std::unordered_map<const Material*, float> _nearest; // material -> the nearest far side of its items
    std::function<void(const char*)> _passHook;
    std::weak_ptr<Component> _lastCamera; // expires with the camera component
    bool _present = true;
    bool _keepFrame = true;
    bool _hasFrame = false;
    glm::mat4 _lightViewProj{1.0f};
    glm::mat4 _viewProj{1.0f};
    std::uint64_t _frame = 0;
    bool _shadowsThisFrame = false;
    int _shadowMode = 0;
    float _shadowStrength = 0.0f;
    float _shadowTexelWorld = 0.0f; // world size of one shadow-map texel this frame
    float _shadowBias = 0.0f;
    // A shadow caster as the map holds it: a caster whose state is unchanged next frame still
    // has its depth there.
    struct CasterState {
        const Mesh* mesh;
        std::uint64_t version;
        glm::mat4 model;
        detail::TexelRect rect; // the texels its depth may cover
        std::uint64_t materials; // its slots' materials, blend and cull modes, hashed
        bool operator==(const CasterState&) const = default;
    };
    struct ShadowCandidate {
        std::size_t firstItem, endItem; // its items in _shadowItems
        detail::TexelRect rect;
        bool still; // unchanged since the map was last drawn
    };
    // The parts of the shadow map cleared and redrawn this frame: where changed casters were
    // and are.
    detail::ShadowRegions _shadowRegions;
    std::unordered_map<const MeshRenderer*, CasterState> _casters, _castersBefore; // keys never dereferenced
    std::vector<ShadowCandidate> _shadowCandidates; // this frame's, reused
    unsigned _shadowGeneration = 0;                  // of the map _castersBefore was drawn into
    glm::mat4 _shadowViewProjBefore{0.0f};           // the light's view it was drawn with
    glm::vec3 _lightDir{0, -1, 0};
    glm::vec3 _lightColour{0.0f};
    glm::vec3 _cameraPos{0.0f};
};

} // namespace engine
