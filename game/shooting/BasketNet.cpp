/*
 * Renders the net by keeping a grid mesh in step with the cloth simulation. Awake finds the cloth,
 * makes sure there is a renderer and builds the mesh; LateUpdate then copies the node positions
 * into it. The grid definition and the node count remembered by Rebuild tell LateUpdate whether
 * the mesh still fits the cloth.
 */
#include "game/shooting/BasketNet.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Cloth.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {
// Both diagonals of a cell: tiled over the grid they give the diamond mesh of a net.
std::shared_ptr<engine::Texture> StringPattern() {
    constexpr int SIZE = 64;
    auto texture = std::make_shared<engine::Texture>(SIZE, SIZE, engine::TextureFilter::Linear, true);
    texture->SetRepeat(true);
    for (int y = 0; y < SIZE; ++y)
        for (int x = 0; x < SIZE; ++x) {
            // The half offset samples texel centres, which keeps both diagonals symmetric.
            const float u = (static_cast<float>(x) + 0.5f) / SIZE, v = (static_cast<float>(y) + 0.5f) / SIZE;
            // Distance in texels to the nearer diagonal; dividing by the square root of 2 makes it
            // perpendicular. Texel (10, 13) gives 3 / 1.414 = 2.12.
            const float d = std::min(std::abs(u - v), std::abs(u + v - 1.0f)) * SIZE / std::sqrt(2.0f);
            // Opaque up to 2 texels from a diagonal and gone at 3. The distance 2.12 gives 0.88,
            // stored as alpha 224.
            const float a = std::clamp(3.0f - d, 0.0f, 1.0f);
            texture->SetPixel(x, y, {255, 255, 255, static_cast<std::uint8_t>(std::lround(a * 255.0f))});
        }
    return texture;
}
} // namespace

std::shared_ptr<engine::Material> BasketNet::NetMaterial() {
    // Built on the first call and then shared by every net, so changing it changes them all.
    static const std::shared_ptr<engine::Material> material = [] {
        auto m = std::make_shared<engine::Material>("BasketNet", engine::ShaderKind::Lit);
        m->SetBlend(engine::BlendMode::Cutout);
        m->SetCull(engine::CullMode::Off);
        // With the string pattern's falloff, alpha 0.4 lies about 2.6 texels from a diagonal,
        // which sets the visible string width.
        m->SetFloat("_Cutoff", 0.4f);
        m->SetFloat("_Smoothness", 0.1f);
        m->SetColor({0.97f, 0.97f, 0.97f, 1.0f});
        m->SetTexture("_MainTex", StringPattern());
        return m;
    }();
    return material;
}

void BasketNet::Awake() {
    _cloth = GetGameObject().GetComponent<engine::Cloth>();
    _renderer = GetGameObject().GetComponent<engine::MeshRenderer>();
    if (!_renderer) _renderer = GetGameObject().AddComponent<engine::MeshRenderer>();
    _renderer->SetSharedMaterial(NetMaterial());
    Rebuild();
}

void BasketNet::Rebuild() {
    if (!_cloth || !_renderer) return;
    const engine::ClothSettings& s = _cloth->Settings();
    _def.rows = s.rows;
    _def.columns = s.columns;
    _def.topRadius = s.topRadius;
    _def.bottomRadius = s.bottomRadius;
    _def.height = s.height;
    _def.width = s.width;
    _def.wrap = s.shape == engine::ClothShape::Cone;
    _renderer->SetMesh(engine::MeshFactory::NetGrid(_def));
    _nodeCount = _cloth->NodeCount();
}

void BasketNet::LateUpdate() {
    if (!_cloth || !_renderer) return;
    if (_cloth->NodeCount() != _nodeCount) Rebuild();
    const std::vector<glm::vec3> nodes = _cloth->LocalNodePositions();
    // Skips the frame unless there is exactly one position per grid vertex, as the update relies
    // on matching sizes.
    if (static_cast<int>(nodes.size()) != _def.rows * _def.columns || !_renderer->GetMesh()) return;
    engine::MeshFactory::UpdateNetGrid(*_renderer->GetMesh(), _def, nodes);
}

} // namespace game
