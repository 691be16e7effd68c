/*
 * Keeps a mesh with a list of material slots, and swaps a shared material for a private clone only
 * when a caller asks for an editable one. The material list and a per-slot flag list run in
 * parallel and must keep the same length. Assigning a material clears its flag, so the next
 * GetMaterial clones again. Overloads without a slot forward to slot 0.
 */
#include "engine/render/MeshRenderer.h"

#include <glm/mat4x4.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

MeshRenderer::MeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material)
    : _mesh(std::move(mesh)) {
    if (material)
        SetSharedMaterial(0, std::move(material));
}

std::shared_ptr<Material> MeshRenderer::GetSharedMaterial() const {
    return GetSharedMaterial(0);
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    SetSharedMaterial(0, std::move(material));
}

Material* MeshRenderer::GetMaterial() {
    return GetMaterial(0);
}

void MeshRenderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    _materials = std::move(materials);
    _ownsCopy.assign(_materials.size(), false);
}

std::vector<Material*> MeshRenderer::GetMaterials() {
    std::vector<Material*> out;
    for (std::size_t i = 0; i < _materials.size(); ++i)
        out.push_back(GetMaterial(i));
    return out;
}

void MeshRenderer::SetSharedMaterial(std::size_t slot, std::shared_ptr<Material> material) {
    // Slots skipped by growing stay null: setting slot 2 on an empty list leaves 0 and 1 empty.
    if (slot >= _materials.size()) {
        _materials.resize(slot + 1);
        _ownsCopy.resize(slot + 1, false);
    }
    _materials[slot] = std::move(material);
    _ownsCopy[slot] = false;
}

std::shared_ptr<Material> MeshRenderer::GetSharedMaterial(std::size_t slot) const {
    return slot < _materials.size() ? _materials[slot] : nullptr;
}

Material* MeshRenderer::GetMaterial(std::size_t slot) {
    if (slot >= _materials.size() || !_materials[slot])
        return nullptr;
    // The raw pointer returned stays owned by the slot, so reassigning the slot can free the clone
    // behind it.
    if (!_ownsCopy[slot]) {
        _materials[slot] = _materials[slot]->Clone();
        _ownsCopy[slot] = true;
    }
    return _materials[slot].get();
}

Bounds MeshRenderer::WorldBounds() const {
    const glm::mat4& m = GetTransform().LocalToWorldMatrix();
    const Bounds local = GetMesh() ? GetMesh()->GetBounds() : Bounds{};
    Bounds out;
    bool first = true;
    for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of i pick max or min on x, y and z: i = 5 gives (max.x, min.y, max.z).
        // Under rotation any corner can become an extreme, so all eight are tested.
        const glm::vec3 corner((i & 1) ? local.max.x : local.min.x, (i & 2) ? local.max.y : local.min.y,
                               (i & 4) ? local.max.z : local.min.z);
        const glm::vec3 p = glm::vec3(m * glm::vec4(corner, 1.0f));
        if (first) {
            out.min = out.max = p;
            first = false;
        } else {
            out.min = glm::min(out.min, p);
            out.max = glm::max(out.max, p);
        }
    }
    return out;
}

} // namespace engine
