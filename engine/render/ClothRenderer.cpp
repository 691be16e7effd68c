#include "engine/render/ClothRenderer.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/physics/Cloth.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {

// Both diagonals of a cell: tiled over the grid they make the diamond mesh of a net.
std::shared_ptr<Texture> NetPattern() {
    constexpr int kSize = 64;
    auto texture = std::make_shared<Texture>(kSize, kSize, TextureFilter::Linear, true);
    texture->SetRepeat(true);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float u = (x + 0.5f) / kSize, v = (y + 0.5f) / kSize;
            const float d = std::min(std::abs(u - v), std::abs(u + v - 1.0f)) * kSize / std::sqrt(2.0f);
            const float a = std::clamp(3.5f - d, 0.0f, 1.0f); // strings about 6 px wide
            texture->SetPixel(x, y, {255, 255, 255, static_cast<std::uint8_t>(std::lround(a * 255))});
        }
    return texture;
}

} // namespace

std::shared_ptr<Material> ClothRenderer::DefaultNetMaterial() {
    static const std::shared_ptr<Material> material = [] {
        auto m = std::make_shared<Material>("Net", ShaderKind::Lit);
        m->SetColor({0.95f, 0.95f, 0.95f, 1});
        m->SetBlend(BlendMode::Cutout);
        m->SetCull(CullMode::Off);
        m->SetFloat("_Cutoff", 0.4f);
        m->SetFloat("_Smoothness", 0.1f);
        m->SetTexture("_MainTex", NetPattern());
        return m;
    }();
    return material;
}

ClothRenderer::ClothRenderer() {
    SetSharedMaterial(DefaultNetMaterial());
}

void ClothRenderer::Awake() {
    Rebuild();
}

void ClothRenderer::Rebuild() {
    const Cloth* cloth = GetGameObject().GetComponent<Cloth>();
    if (!cloth)
        return;
    const ClothSettings& s = cloth->Settings();
    _def.rows = s.rows;
    _def.columns = s.columns;
    _def.topRadius = s.topRadius;
    _def.bottomRadius = s.bottomRadius;
    _def.height = s.height;
    _def.width = s.width;
    _def.wrap = s.shape == ClothShape::Cone;
    _nodeCount = cloth->NodeCount();
    SetMesh(MeshFactory::NetGrid(_def));
    _notedRevision = ~std::uint64_t(0);
}

void ClothRenderer::LateUpdate() {
    if (!_cloth) _cloth = GetGameObject().GetComponent<Cloth>();
    const Cloth* cloth = _cloth.Get();
    if (!cloth)
        return;
    const ClothSettings& s = cloth->Settings();
    if (cloth->NodeCount() != _nodeCount || s.rows != _def.rows || s.columns != _def.columns || !HasMesh())
        Rebuild(); // reconfigured
    // A sleeping net under a still object keeps last frame's mesh. The place is taken now, as
    // the renderer may draw after late tweens have moved the object.
    const glm::mat4& place = GetTransform().LocalToWorldMatrix();
    if (cloth->PositionsRevision() != _notedRevision || place != _notedPlace) {
        _notedRevision = cloth->PositionsRevision();
        _notedPlace = place;
        _notedToLocal = GetTransform().WorldToLocalMatrix();
        MarkMeshStale();
    }
}

void ClothRenderer::RefreshMesh() const {
    // The nodes move only in fixed steps, so until the next frame they are still the noted ones.
    if (const Cloth* cloth = _cloth.Get(); cloth && GetMesh())
        MeshFactory::UpdateNetGrid(*GetMesh(), _def, cloth->LocalNodePositions(_notedToLocal));
}

} // namespace engine
