#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/GlContext.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBatcher.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderShaders.h"
#include "engine/render/RenderTargets.h"
#include "engine/render/Shader.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/render/TrailRenderer.h"
#include "engine/render/UiBatch.h"

namespace engine {
namespace {

// Frustum planes (a, b, c, d with the normal pointing inwards) from a view-projection matrix.
void FrustumPlanes(const glm::mat4& m, glm::vec4 planes[6]) {
    const glm::mat4 t = glm::transpose(m);
    planes[0] = t[3] + t[0];
    planes[1] = t[3] - t[0];
    planes[2] = t[3] + t[1];
    planes[3] = t[3] - t[1];
    planes[4] = t[3] + t[2];
    planes[5] = t[3] - t[2];
    for (int i = 0; i < 6; ++i)
        planes[i] /= glm::length(glm::vec3(planes[i]));
}

bool SphereVisible(const glm::vec4 planes[6], const glm::vec3& centre, float radius) {
    for (int i = 0; i < 6; ++i)
        if (glm::dot(glm::vec3(planes[i]), centre) + planes[i].w < -radius)
            return false;
    return true;
}

std::size_t SubMeshTriangles(const Mesh& mesh, std::size_t subMesh) {
    const auto& parts = mesh.SubMeshes();
    return parts.empty() ? mesh.TriangleCount() : parts[std::min(subMesh, parts.size() - 1)].indexCount / 3;
}

// The largest stretch a model matrix applies (its longest axis; exact without shear).
float MaxScale(const glm::mat4& m) {
    return std::max({glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2])), 1e-6f});
}

// How far a coarser detail level's surface may stray on screen, in scene pixels: under the
// edge filter's reach, so silhouettes read the same.
constexpr float kMaxPixelError = 0.5f;

QualityLevel DefaultQuality() {
    return QualitySettings().Current();
}

} // namespace

struct Renderer::DrawItem {
    const MeshRenderer* renderer;
    const Mesh* mesh;
    std::size_t subMesh;
    const Material* material;
    glm::mat4 model;
    float distance;             // to the camera, for sorting transparent items
    bool receiveShadows;        // with the material (and cullBack), the state a draw binds
    bool cullBack = false;      // shadow pass: closed mesh, light-facing triangles suffice
    detail::IndexRange range{}; // where the batcher put its triangles
    bool batched = false;       // false: the mesh draws on its own with the model matrix
};

namespace {

// The scene shader's compiled-in features (see RenderShaders.h), one variant per set in use.
enum SceneFeature : unsigned {
    kCutout = 1u << 0,
    kTextured = 1u << 1,
    kLit = 1u << 2,
    kSpecular = 1u << 3,
    kShadowHard = 1u << 4,
    kShadowSoft = 1u << 5,
    kFog = 1u << 6,
};

std::string SceneDefines(unsigned features) {
    static constexpr std::pair<SceneFeature, const char*> kNames[] = {
        {kCutout, "CUTOUT"},         {kTextured, "TEXTURED"},       {kLit, "LIT"},   {kSpecular, "SPECULAR"},
        {kShadowHard, "SHADOW_HARD"}, {kShadowSoft, "SHADOW_SOFT"}, {kFog, "FOG"},
    };
    std::string defines;
    for (const auto& [bit, name] : kNames)
        if (features & bit)
            defines += std::string("#define ") + name + "\n";
    return defines;
}

} // namespace

struct Renderer::Gpu {
    struct SceneVariant {
        Shader shader;
        std::uint64_t frame = 0; // the frame its per-frame uniforms were set for
    };
    std::unordered_map<unsigned, SceneVariant> scene; // by SceneFeature set, made on first use
    Shader depth{"shadow", shaders::kDepthVertex, shaders::kDepthFragment};
    Shader depthCutout{"shadow cutout", shaders::kDepthVertex,
                       std::string(shaders::kCutoutDefine) + shaders::kDepthFragment};
    Shader postAntialias{"anti-aliasing", shaders::kBlitVertex, shaders::kPostAntialiasFragment};
    Shader postAntialiasFlat{"anti-aliasing flat pixels", shaders::kBlitVertex,
                             std::string(shaders::kFlatPassDefine) + shaders::kPostAntialiasFragment};
    Shader present{"present", shaders::kBlitVertex, shaders::kUpscaleFragment};
    Texture white{1, 1, TextureFilter::Nearest};
    Texture dot{64, 64};
    Texture stripe{4, 32};
    unsigned emptyVao = 0;
    detail::RenderTargets targets;
    detail::MeshBatcher batcher;
    Material fallback{"Default", ShaderKind::Lit};
    std::uint64_t context = GlContext::CurrentId();

    Gpu() {
        white.SetPixel(0, 0, {255, 255, 255, 255});
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const float d = glm::length(glm::vec2(x + 0.5f, y + 0.5f) - 32.0f) / 32.0f;
                const float a = std::clamp(1.0f - d, 0.0f, 1.0f);
                dot.SetPixel(x, y, {255, 255, 255, static_cast<std::uint8_t>(std::lround(255 * a * a))});
            }
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 4; ++x)
                stripe.SetPixel(
                    x, y,
                    {255, 255, 255,
                     static_cast<std::uint8_t>(std::lround(255 * std::sin(3.14159f * (y + 0.5f) / 32)))});
        glGenVertexArrays(1, &emptyVao);
        fallback.SetColor({0.8f, 0.8f, 0.8f, 1.0f});
    }
    ~Gpu() {
        if (context == GlContext::CurrentId() && emptyVao)
            glDeleteVertexArrays(1, &emptyVao);
    }
};

Renderer::Renderer(Runtime& runtime) : _runtime(runtime) {}

Renderer::~Renderer() {
    ReleaseGl();
}

void Renderer::ReleaseGl() {
    _batch.reset();
    _gpu.reset();
    _hasFrame = false;
    _shadowGeneration = 0; // the next map is a new one, whatever its targets count
    _casters.clear();
}

Camera* Renderer::LastCamera() const {
    auto locked = _lastCamera.lock();
    return locked && !locked->IsDestroyed() ? static_cast<Camera*>(locked.get()) : nullptr;
}

void Renderer::Render(glm::ivec2 size) {
    if (!GlContext::Available())
        return;
    if (_gpu && _gpu->context != GlContext::CurrentId())
        ReleaseGl();
    if (!_gpu) {
        _gpu = std::make_unique<Gpu>();
        _batch = std::make_unique<UiBatch>(true);
    }
    if (!SceneShader(kLit).Valid())
        return; // compile error already logged
    ++_frame;
    _stats = {};
    size = glm::max(size, glm::ivec2(1));
    const auto* quality = _runtime.GetSystem<QualitySettings>();
    const QualityLevel level = quality ? quality->Current() : DefaultQuality();
    if (!_gpu->targets.Ensure(size, level.renderScale, level.msaaSamples, _present && !_keepFrame))
        return;
    const glm::ivec2 sceneSize = _gpu->targets.Scene().size;
    _stats.sceneSize = sceneSize;

    Scene& scene = _runtime.GetScene();
    Camera* camera = Camera::Main(scene);
    _lastCamera = camera ? camera->WeakSelf() : std::weak_ptr<Component>();
    const float aspect = static_cast<float>(size.x) / static_cast<float>(size.y);
    glm::mat4 view(1.0f), proj(1.0f);
    if (camera) {
        view = camera->ViewMatrix();
        proj = camera->ProjectionMatrix(aspect);
        _cameraPos = camera->GetTransform().Position();
    }

    // Light and shadows.
    Light* light = nullptr;
    for (Light* l : scene.FindObjectsOfType<Light>())
        if (l->Enabled()) {
            light = l;
            break;
        }
    _lightDir = light ? light->Direction() : glm::vec3(0, -1, 0);
    _lightColour = light ? glm::vec3(light->Color()) * light->Intensity() : glm::vec3(0.0f);
    _shadowsThisFrame = false;
    if (camera && light && light->Shadows() != LightShadows::None && level.shadowResolution > 0 &&
        _gpu->targets.EnsureShadow(level.shadowResolution)) {
        _shadowMode = (light->Shadows() == LightShadows::Soft && level.softShadows) ? 2 : 1;
        _shadowStrength = std::clamp(light->ShadowStrength(), 0.0f, 1.0f);
        _shadowsThisFrame = true;
    }
    _stats.shadows = _shadowsThisFrame;

    // Both passes' triangles go to the batcher first, so they upload together. (Gathering the
    // scene while the map rasterises measured no faster once still casters stopped being
    // redrawn; a glFlush after the map cost the software renderer ~2 MB.)
    _gpu->batcher.Begin();
    if (_shadowsThisFrame) {
        FitShadow(*light, view, aspect);
        CollectShadowCasters();
    }
    if (camera)
        CollectScene(*camera, proj * view);
    _gpu->batcher.Upload();
    PassDone("collect");
    if (_shadowsThisFrame) {
        RenderShadowMap();
        PassDone("shadow");
    }

    // The scene.
    glBindFramebuffer(GL_FRAMEBUFFER, _gpu->targets.Scene().fbo);
    glViewport(0, 0, sceneSize.x, sceneSize.y);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDisable(GL_SCISSOR_TEST);
    const glm::vec4 clear = camera ? camera->BackgroundColor() : glm::vec4(_settings.fogColor, 1.0f);
    glClearColor(clear.r, clear.g, clear.b, 1.0f);
    const CameraClear flags = camera ? camera->ClearFlags() : CameraClear::SolidColor;
    // Off-screen targets hold last frame's picture, so "nothing" still clears depth.
    glClear(flags == CameraClear::SolidColor
                ? (GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT)
                : (GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT));
    if (camera) {
        DrawScene(proj * view);
        PassDone("scene");
        const glm::mat4 world = glm::inverse(view);
        // Columns of the inverse view: camera right and up in world space (z is mirrored).
        DrawEffects(proj * view, _cameraPos, glm::vec3(world[0]), glm::vec3(world[1]));
        PassDone("effects");
    }

    detail::RenderTargets& targets = _gpu->targets;
    targets.SceneDrawn();
    if (level.postAntialias && targets.SceneTexture() && _gpu->postAntialias.Valid() &&
        _gpu->postAntialiasFlat.Valid())
        PostAntialias();
    else
        targets.ResolveColour();
    PassDone("antialias");

    // Overlays at full resolution, on top of the resolved scene. World-space canvases read the
    // scene's depth texture; an MSAA scene's depth is copied under them only if one draws.
    glBindFramebuffer(GL_FRAMEBUFFER, targets.OutputFbo());
    glViewport(0, 0, size.x, size.y);
    if (targets.SceneDepthTexture())
        _batch->SetDepthTexture(targets.SceneDepthTexture(), glm::vec2(sceneSize) / glm::vec2(size));
    else
        _batch->SetBeforeDepthTest([&targets] { targets.ResolveDepth(); });
    OverlayContext context;
    context.targetSize = size;
    context.screenSize = {_runtime.GetScreen().width, _runtime.GetScreen().height};
    context.hasCamera = camera != nullptr;
    context.view = view;
    context.projection = proj;
    context.viewProjection = proj * view;
    _batch->ResetStats();
    DrawOverlays(*_batch, context);
    _batch->SetBeforeDepthTest(nullptr);
    _batch->SetDepthTexture(0);
    _stats.drawCalls += _batch->Stats().drawCalls;
    _stats.triangles += _batch->Stats().triangles;
    PassDone("ui");

    if (_present && !targets.OutputIsWindow()) {
        Present(size);
        PassDone("present");
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    _hasFrame = !targets.OutputIsWindow();
}

void Renderer::FitShadow(const Light& light, const glm::mat4& view, float aspect) {
    Camera* camera = Camera::Main(_runtime.GetScene());
    const float nearPlane = camera ? camera->NearClipPlane() : 0.3f;
    const float farPlane = std::min(camera ? camera->FarClipPlane() : 100.0f, _settings.shadowDistance);
    const float fov = camera ? camera->FieldOfView() : 60.0f;
    // A sphere around the camera's frustum slice: its size does not change as the camera
    // turns, so shadow texels stay put (no shimmering edges).
    const glm::mat4 slice =
        glm::perspective(glm::radians(fov), aspect, nearPlane, std::max(farPlane, nearPlane + 0.1f));
    const glm::mat4 inv = glm::inverse(slice * view);
    glm::vec3 corners[8];
    glm::vec3 centre(0.0f);
    for (int i = 0; i < 8; ++i) {
        glm::vec4 p = inv * glm::vec4((i & 1) ? 1.f : -1.f, (i & 2) ? 1.f : -1.f, (i & 4) ? 1.f : -1.f, 1.f);
        corners[i] = glm::vec3(p) / p.w;
        centre += corners[i];
    }
    centre /= 8.0f;
    float radius = 0.0f;
    for (const glm::vec3& c : corners)
        radius = std::max(radius, glm::length(c - centre));
    radius = std::ceil(radius * 16.0f) / 16.0f;

    const glm::vec3 dir = light.Direction();
    const glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    glm::mat4 lightView = glm::lookAt(centre - dir * radius * 2.0f, centre, up);
    const int res = _gpu->targets.ShadowResolution();
    // Snap the centre to whole texels.
    const float texel = 2.0f * radius / static_cast<float>(res);
    _shadowTexelWorld = texel;
    _shadowBias = std::max(0.0f, light.ShadowBias());
    glm::vec4 origin = lightView * glm::vec4(centre, 1.0f);
    const glm::vec2 snapped = glm::floor(glm::vec2(origin) / texel) * texel;
    lightView = glm::translate(glm::mat4(1.0f), glm::vec3(snapped - glm::vec2(origin), 0.0f)) * lightView;
    const glm::mat4 lightProj = glm::ortho(-radius, radius, -radius, radius, 0.0f, radius * 4.0f);
    _lightViewProj = lightProj * lightView;
}

void Renderer::RenderShadowMap() {
    const int res = _gpu->targets.ShadowResolution();
    glBindFramebuffer(GL_FRAMEBUFFER, _gpu->targets.ShadowFbo());
    glViewport(0, 0, res, res);
    glDepthMask(GL_TRUE);
    // Clearing a whole 2048 map is a good part of this pass on a software renderer: only the
    // parts CollectShadowCasters found changed are cleared (a new map, all of it).
    glEnable(GL_SCISSOR_TEST);
    auto clear = [](const detail::TexelRect& r) {
        glScissor(r.x, r.y, r.z - r.x, r.w - r.y);
        glClear(GL_DEPTH_BUFFER_BIT);
    };
    if (_shadowGeneration != _gpu->targets.ShadowGeneration()) {
        clear({0, 0, res, res}); // a new map holds no depth yet
    } else {
        for (const detail::TexelRect& r : _shadowRegions.Rects())
            clear(r);
    }
    glDisable(GL_SCISSOR_TEST);
    _shadowGeneration = _gpu->targets.ShadowGeneration();
    _shadowViewProjBefore = _lightViewProj;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    for (Shader* shader : {&_gpu->depth, &_gpu->depthCutout}) {
        shader->Use();
        shader->Set("u_lightViewProj", _lightViewProj);
        shader->Set("u_mainTex", 0);
    }
    // Opaque casters first (one state: no material), then cutouts by material.
    DrawItems(_shadowItems, [&](const DrawItem& item) -> Shader& {
        const Material* m = item.material;
        Shader& shader = m ? _gpu->depthCutout : _gpu->depth;
        shader.Use();
        if (item.cullBack)
            glEnable(GL_CULL_FACE); // the light's view is not mirrored: outward faces wind CCW
        else
            glDisable(GL_CULL_FACE);
        if (m) {
            shader.Set("u_cutoff", m->GetFloat("_Cutoff"));
            shader.Set("u_color", m->Color());
            const auto tex = m->GetTexture("_MainTex");
            (tex ? *tex : _gpu->white).Bind(0);
        }
        return shader;
    });
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_CULL_FACE);
}

Shader& Renderer::SceneShader(unsigned features) {
    auto [it, added] = _gpu->scene.try_emplace(features);
    if (added)
        it->second.shader = Shader("scene", shaders::kSceneVertex, SceneDefines(features) + shaders::kSceneFragment);
    if (!it->second.shader.Valid() && features != kLit)
        return SceneShader(kLit); // the compile error is logged once
    if (it->second.frame != _frame) {
        SetFrameUniforms(it->second.shader, _viewProj);
        it->second.frame = _frame;
    }
    return it->second.shader;
}

Shader& Renderer::BindMaterial(const Material& material, bool receiveShadows) {
    const bool lit = material.Shader() == ShaderKind::Lit;
    const float smoothness = std::clamp(material.GetFloat("_Smoothness"), 0.0f, 1.0f);
    const auto tex = material.GetTexture("_MainTex");
    unsigned features = 0;
    if (material.Blend() == BlendMode::Cutout)
        features |= kCutout;
    if (tex)
        features |= kTextured;
    if (lit)
        features |= kLit | (smoothness > 0.0f ? kSpecular : 0u);
    if (lit && _shadowsThisFrame && receiveShadows)
        features |= _shadowMode == 2 ? kShadowSoft : kShadowHard;
    if (_settings.fog)
        features |= kFog;
    Shader& s = SceneShader(features);
    s.Use();
    s.Set("u_color", material.Color());
    s.Set("u_emission", lit ? material.Emission() : glm::vec4(0.0f));
    s.Set("u_cutoff", material.GetFloat("_Cutoff"));
    s.Set("u_smoothness", smoothness);
    (tex ? *tex : _gpu->white).Bind(0);
    switch (material.Cull()) {
    case CullMode::Back:
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        break;
    case CullMode::Front:
        glEnable(GL_CULL_FACE);
        glCullFace(GL_FRONT);
        break;
    case CullMode::Off:
        glDisable(GL_CULL_FACE);
        break;
    }
    switch (material.Blend()) {
    case BlendMode::Opaque:
    case BlendMode::Cutout:
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        break;
    case BlendMode::Transparent:
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        break;
    case BlendMode::Additive:
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        glDepthMask(GL_FALSE);
        break;
    }
    return s;
}

void Renderer::CollectShadowCasters() {
    _shadowItems.clear();
    // The soft shadow blurs over a few texels: a caster's shape closer than one texel to the
    // true one casts the same shadow.
    const float shadowError = _shadowTexelWorld;
    const int res = _gpu->targets.ShadowResolution();
    // The map keeps every caster's depth from the frames before. While the light's view and
    // the map stay the same, a caster that did not change still has its depth in place: only
    // what changed is cleared (where it was and where it is) and redrawn, with every caster
    // that reaches into those parts. Depth takes the nearest of all, so the order of drawing
    // and what was drawn in earlier frames make no difference to the map.
    const bool mapKept =
        _shadowGeneration == _gpu->targets.ShadowGeneration() && _lightViewProj == _shadowViewProjBefore;
    _shadowRegions.Clear();
    std::swap(_casters, _castersBefore);
    _casters.clear();
    _shadowCandidates.clear();
    for (MeshRenderer* r : _runtime.GetScene().FindObjectsOfType<MeshRenderer>()) {
        if (!r->Enabled() || !r->CastShadows() || !r->GetMesh())
            continue;
        const glm::mat4& model = r->GetTransform().LocalToWorldMatrix();
        const Mesh* mesh = &r->GetMesh()->Coarsest(shadowError / MaxScale(model));
        // The texels it covers, with one of margin for the rasteriser's rounding.
        const Bounds b = r->WorldBounds();
        glm::vec2 low(static_cast<float>(res)), high(0.0f);
        for (int c = 0; c < 8; ++c) {
            const glm::vec3 corner((c & 1) ? b.max.x : b.min.x, (c & 2) ? b.max.y : b.min.y, (c & 4) ? b.max.z : b.min.z);
            // An orthographic light: w stays 1.
            const glm::vec2 texel = (glm::vec2(_lightViewProj * glm::vec4(corner, 1.0f)) * 0.5f + 0.5f) * static_cast<float>(res);
            low = glm::min(low, texel);
            high = glm::max(high, texel);
        }
        const detail::TexelRect rect{glm::clamp(glm::ivec2(glm::floor(low)) - 1, 0, res),
                                     glm::clamp(glm::ivec2(glm::ceil(high)) + 1, 0, res)};
        const std::size_t slots = std::max<std::size_t>(1, r->MaterialCount());
        bool cutout = false;
        std::uint64_t materials = slots;
        const std::size_t firstItem = _shadowItems.size();
        for (std::size_t i = 0; i < slots; ++i) {
            const Material* m = r->GetSharedMaterial(i).get();
            materials = materials * 1000003u ^ std::hash<const void*>()(m) ^
                        (m ? static_cast<std::uint64_t>(m->Blend()) << 8 | static_cast<std::uint64_t>(m->Cull()) : 0u);
            if (m && (m->Blend() == BlendMode::Transparent || m->Blend() == BlendMode::Additive))
                continue;
            // Only cutouts need their material in the depth pass; every other caster shares one
            // state per cull mode. A closed (back-culled) mesh's nearest surface seen from the
            // light faces the light, so its back faces add nothing to the map but cost.
            const Material* state = m && m->Blend() == BlendMode::Cutout ? m : nullptr;
            cutout = cutout || state;
            const bool cullBack = (m ? m->Cull() : _gpu->fallback.Cull()) == CullMode::Back;
            _shadowItems.push_back({r, mesh, i, state, model, 0.0f, false, cullBack});
        }
        ++_stats.shadowCasters;
        const CasterState now{mesh, mesh->Version(), model, rect, materials};
        auto before = _castersBefore.find(r);
        // A cutout's material may change its shape unseen: it is redrawn every frame.
        const bool still = mapKept && !cutout && before != _castersBefore.end() && before->second == now;
        if (!still) {
            _shadowRegions.Add(rect);
            if (before != _castersBefore.end())
                _shadowRegions.Add(before->second.rect);
        }
        if (before != _castersBefore.end())
            _castersBefore.erase(before); // what is left has gone since
        _casters.emplace(r, now);
        _shadowCandidates.push_back({firstItem, _shadowItems.size(), rect, still});
    }
    for (const auto& [renderer, gone] : _castersBefore)
        _shadowRegions.Add(gone.rect);
    // Unchanged casters clear of every cleared part keep their depth and are not drawn.
    const auto touchesCleared = [this](const detail::TexelRect& a) {
        for (const detail::TexelRect& c : _shadowRegions.Rects())
            if (a.x < c.z && c.x < a.z && a.y < c.w && c.y < a.w)
                return true;
        return false;
    };
    std::size_t kept = 0;
    for (const ShadowCandidate& c : _shadowCandidates) {
        if (c.still && !touchesCleared(c.rect))
            continue;
        for (std::size_t i = c.firstItem; i < c.endItem; ++i) {
            _stats.shadowTriangles += SubMeshTriangles(*_shadowItems[i].mesh, _shadowItems[i].subMesh);
            _shadowItems[kept++] = _shadowItems[i];
        }
    }
    _shadowItems.resize(kept);
    std::stable_sort(_shadowItems.begin(), _shadowItems.end(), [](const DrawItem& a, const DrawItem& b) {
        return a.material != b.material ? a.material < b.material : a.cullBack > b.cullBack;
    });
    for (DrawItem& item : _shadowItems)
        Batch(item);
}

void Renderer::CollectScene(const Camera& camera, const glm::mat4& viewProj) {
    glm::vec4 planes[6];
    FrustumPlanes(viewProj, planes);
    const unsigned mask = camera.CullingMask();

    // Pixels a metre covers at one metre from the camera: each mesh draws its coarsest detail
    // level that stays within kMaxPixelError of the true surface on screen.
    const float pixelsPerMetre =
        static_cast<float>(_stats.sceneSize.y) / (2.0f * std::tan(glm::radians(camera.FieldOfView()) * 0.5f));
    _opaqueItems.clear();
    _transparentItems.clear();
    _nearest.clear();
    for (MeshRenderer* r : _runtime.GetScene().FindObjectsOfType<MeshRenderer>()) {
        if (!r->Enabled() || !r->GetMesh() || r->GetMesh()->VertexCount() == 0)
            continue;
        const int layer = r->GetGameObject().Layer();
        if (layer >= 0 && layer < 32 && !(mask & (1u << layer)))
            continue;
        const Bounds b = r->WorldBounds();
        const glm::vec3 centre = b.Centre();
        if (!SphereVisible(planes, centre, glm::length(b.Size()) * 0.5f)) {
            ++_stats.meshesCulled;
            continue;
        }
        ++_stats.meshesDrawn;
        const glm::mat4& model = r->GetTransform().LocalToWorldMatrix();
        const float distance = glm::length(centre - _cameraPos);
        const float nearest = std::max(distance - glm::length(b.Size()) * 0.5f, camera.NearClipPlane());
        const Mesh* mesh = &r->GetMesh()->Coarsest(kMaxPixelError * nearest / pixelsPerMetre / MaxScale(model));
        const std::size_t slots = std::max<std::size_t>(1, r->MaterialCount());
        for (std::size_t i = 0; i < slots; ++i) {
            const Material* m = r->GetSharedMaterial(i).get();
            if (!m)
                m = &_gpu->fallback;
            DrawItem item{r, mesh, i, m, model, distance, r->ReceiveShadows()};
            _stats.triangles += SubMeshTriangles(*item.mesh, i);
            if (m->Blend() == BlendMode::Transparent || m->Blend() == BlendMode::Additive) {
                _transparentItems.push_back(item);
                continue;
            }
            _opaqueItems.push_back(item);
            // Ranked by the far side of its bounds: the floor under the camera reaches far,
            // so it draws after the figures standing on it rather than first.
            const float farthest = distance + glm::length(b.Size()) * 0.5f;
            auto [it, added] = _nearest.try_emplace(m, farthest);
            it->second = std::min(it->second, farthest);
        }
    }
    // Opaque: grouped by program, material and shadow receiving (the bound state), each group
    // front to back. Materials whose items' nearest far side is nearer draw first, so early
    // depth rejection spares the pixels they hide.
    std::sort(_opaqueItems.begin(), _opaqueItems.end(), [&](const DrawItem& a, const DrawItem& b) {
        const bool aCut = a.material->Blend() == BlendMode::Cutout, bCut = b.material->Blend() == BlendMode::Cutout;
        if (aCut != bCut)
            return bCut; // one program switch: opaque first, then alpha-cut
        if (a.material != b.material) {
            const float na = _nearest[a.material], nb = _nearest[b.material];
            return na != nb ? na < nb : a.material < b.material;
        }
        if (a.receiveShadows != b.receiveShadows)
            return a.receiveShadows;
        return a.distance < b.distance;
    });
    std::sort(_transparentItems.begin(), _transparentItems.end(),
              [](const DrawItem& a, const DrawItem& b) { return a.distance > b.distance; });
    // Appended in drawing order, so neighbours that share a state extend one range.
    for (auto* list : {&_opaqueItems, &_transparentItems})
        for (DrawItem& item : *list)
            Batch(item);
}

void Renderer::Batch(DrawItem& item) {
    item.batched = detail::MeshBatcher::Batchable(*item.mesh);
    if (item.batched)
        item.range = _gpu->batcher.Append(item.renderer, *item.mesh, item.subMesh, item.model);
}

template <typename BindState>
void Renderer::DrawItems(const std::vector<DrawItem>& items, BindState&& bindState) {
    static const glm::mat4 identity(1.0f);
    Shader* shader = nullptr;
    detail::IndexRange pending;
    auto flush = [&] {
        if (pending.count == 0)
            return;
        shader->Set("u_model", identity); // batched vertices are already in world space
        _gpu->batcher.Draw(pending);
        ++_stats.drawCalls;
        pending = {};
    };
    const DrawItem* bound = nullptr;
    for (const DrawItem& item : items) {
        if (!bound || item.material != bound->material || item.receiveShadows != bound->receiveShadows ||
            item.cullBack != bound->cullBack) {
            flush();
            shader = &bindState(item);
            bound = &item;
        }
        if (item.batched) {
            if (!pending.Extend(item.range)) {
                flush();
                pending = item.range;
            }
            continue;
        }
        flush();
        shader->Set("u_model", item.model);
        item.mesh->Draw(item.subMesh);
        ++_stats.drawCalls;
    }
    flush();
}

void Renderer::DrawScene(const glm::mat4& viewProj) {
    _viewProj = viewProj; // each variant takes the frame's uniforms when first bound
    glActiveTexture(GL_TEXTURE1);
    // The sampler must still be a depth texture with compare mode: bind the map if one exists.
    glBindTexture(GL_TEXTURE_2D, _gpu->targets.ShadowTexture());

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CW); // the view mirrors Z (see Camera.h)
    for (const std::vector<DrawItem>* list : {&_opaqueItems, &_transparentItems})
        DrawItems(*list, [&](const DrawItem& item) -> Shader& {
            return BindMaterial(*item.material, item.receiveShadows);
        });
    glFrontFace(GL_CCW);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
}

void Renderer::SetFrameUniforms(Shader& s, const glm::mat4& viewProj) {
    s.Use();
    s.Set("u_viewProj", viewProj);
    s.Set("u_lightViewProj", _lightViewProj);
    // Normal offset against acne: a texel and a half of the map, plus the light's own bias.
    s.Set("u_normalOffset", _shadowsThisFrame ? _shadowTexelWorld * 1.5f + _shadowBias : 0.0f);
    s.Set("u_lightDir", _lightDir);
    s.Set("u_lightColor", _lightColour);
    s.Set("u_ambientSky", _settings.ambientSky);
    s.Set("u_ambientEquator", _settings.ambientEquator);
    s.Set("u_ambientGround", _settings.ambientGround);
    s.Set("u_cameraPos", _cameraPos);
    s.Set("u_mainTex", 0);
    s.Set("u_shadowMap", 1);
    s.Set("u_shadowStrength", _shadowStrength);
    const int res = std::max(1, _gpu->targets.ShadowResolution());
    s.Set("u_shadowTexel", glm::vec2(1.0f / res));
    s.Set("u_fogColor", _settings.fogColor);
    s.Set("u_fogRange", glm::vec2(_settings.fogStart, _settings.fogEnd));
}

void Renderer::DrawEffects(const glm::mat4& viewProj, const glm::vec3& cameraPos, const glm::vec3& right,
                           const glm::vec3& up) {
    Scene& scene = _runtime.GetScene();
    std::vector<UiVertex> vertices;
    for (ParticleSystem* ps : scene.FindObjectsOfType<ParticleSystem>()) {
        if (!ps->Enabled() || ps->ParticleCount() == 0)
            continue;
        vertices.clear();
        ps->BuildVertices(right, up, vertices);
        const Material* m = ps->GetSharedMaterial().get();
        const auto tex = m ? m->GetTexture("_MainTex") : nullptr;
        UiBatchOptions options{.depthTest = true, .additive = !m || m->Blend() == BlendMode::Additive};
        _batch->Begin(viewProj, options);
        _batch->AddTriangles(vertices, tex ? tex.get() : &_gpu->dot);
        _batch->End();
        _stats.particles += ps->ParticleCount();
        ++_stats.drawCalls;
    }
    // Sprites: one span per texture run, in scene order.
    vertices.clear();
    const Texture* spriteTexture = nullptr;
    auto flushSprites = [&] {
        if (vertices.empty())
            return;
        _batch->Begin(viewProj, {.depthTest = true});
        _batch->AddTriangles(vertices, spriteTexture);
        _batch->End();
        ++_stats.drawCalls;
        vertices.clear();
    };
    for (SpriteRenderer* sprite : scene.FindObjectsOfType<SpriteRenderer>()) {
        if (!sprite->Enabled() || !sprite->GetSprite())
            continue;
        if (sprite->GetSprite()->texture != spriteTexture)
            flushSprites();
        spriteTexture = sprite->GetSprite()->texture;
        sprite->BuildVertices(vertices);
    }
    flushSprites();
    for (LineRenderer* line : scene.FindObjectsOfType<LineRenderer>()) {
        if (!line->Enabled() || line->PositionCount() < 2)
            continue;
        vertices.clear();
        line->BuildVertices(cameraPos, vertices);
        const Material* m = line->GetSharedMaterial().get();
        const auto tex = m ? m->GetTexture("_MainTex") : nullptr;
        _batch->Begin(viewProj, {.depthTest = true, .additive = m && m->Blend() == BlendMode::Additive});
        _batch->AddTriangles(vertices, tex ? tex.get() : &_gpu->white);
        _batch->End();
        ++_stats.drawCalls;
    }
    for (TrailRenderer* trail : scene.FindObjectsOfType<TrailRenderer>()) {
        if (!trail->Enabled() || trail->PositionCount() < 2)
            continue;
        vertices.clear();
        trail->BuildVertices(cameraPos, vertices);
        const Material* m = trail->GetSharedMaterial().get();
        const auto tex = m ? m->GetTexture("_MainTex") : nullptr;
        UiBatchOptions options{.depthTest = true, .additive = m && m->Blend() == BlendMode::Additive};
        _batch->Begin(viewProj, options);
        _batch->AddTriangles(vertices, tex ? tex.get() : &_gpu->stripe);
        _batch->End();
        ++_stats.drawCalls;
    }
}

void Renderer::PostAntialias() {
    const detail::RenderTargets& targets = _gpu->targets;
    glBindFramebuffer(GL_FRAMEBUFFER, targets.OutputFbo());
    glViewport(0, 0, targets.OutputSize().x, targets.OutputSize().y);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, targets.SceneTexture());
    glBindVertexArray(_gpu->emptyVao);
    // The output's stencil is free here (the scene and the UI leave it alone): 1 marks a flat
    // pixel, already final after the first pass; the filter runs only where it stayed 0.
    glEnable(GL_STENCIL_TEST);
    glStencilMask(0xFF);
    glClearStencil(0);
    glClear(GL_STENCIL_BUFFER_BIT);
    glStencilFunc(GL_ALWAYS, 1, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    for (Shader* shader : {&_gpu->postAntialiasFlat, &_gpu->postAntialias}) {
        shader->Use();
        shader->Set("u_source", 0);
        shader->Set("u_texel", 1.0f / glm::vec2(targets.Scene().size));
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glStencilFunc(GL_EQUAL, 0, 0xFF);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        ++_stats.drawCalls;
    }
    glDisable(GL_STENCIL_TEST);
    glBindVertexArray(0);
}

void Renderer::Present(glm::ivec2 size) {
    // A drawn copy (one plain sample a pixel) rather than glBlitFramebuffer: the window's
    // colour format is not the off-screen one, so the software renderer's blit runs a shader
    // too, one it compiles afresh at every launch (0.04 s of the first frame), where ours comes
    // from the driver's shader cache. Both take the driver's fast copy path per frame.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, size.x, size.y);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    _gpu->present.Use();
    _gpu->present.Set("u_source", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, _gpu->targets.Final().colourTex);
    glBindVertexArray(_gpu->emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
}

bool Renderer::ReadLastFrame(std::vector<std::uint8_t>& rgba, int& width, int& height) const {
    if (!_hasFrame || !_gpu || !GlContext::Available())
        return false;
    const auto& final = _gpu->targets.Final();
    width = final.size.x;
    height = final.size.y;
    std::vector<std::uint8_t> raw(static_cast<std::size_t>(width) * height * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, final.fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    rgba.resize(raw.size());
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < height; ++y) // GL rows start at the bottom
        std::copy_n(&raw[static_cast<std::size_t>(height - 1 - y) * row], row,
                    &rgba[static_cast<std::size_t>(y) * row]);
    return true;
}

} // namespace engine
