#pragma once
// Draws a mesh with one material per slot (slot i draws sub-mesh i; extra slots draw the last
// sub-mesh again, as the game's engine does).
//
// Shared versus private materials, as game code expects:
//   GetSharedMaterial() / SharedMaterials(): the materials as assigned; editing them edits
//     every renderer that shares them.
//   GetMaterial() / GetMaterials(): the first call replaces the slot's material with a copy
//     owned by this renderer and returns it; later calls return the same copy. Assigning a
//     shared material again drops the copy.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

class MeshRenderer : public Component {
  public:
    MeshRenderer() = default;
    explicit MeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material = nullptr);

    // A mesh marked stale is brought up to date here, when something first asks for it.
    const std::shared_ptr<Mesh>& GetMesh() const {
        if (_meshStale) {
            _meshStale = false;
            RefreshMesh();
        }
        return _mesh;
    }
    void SetMesh(std::shared_ptr<Mesh> mesh) { _mesh = std::move(mesh); }

    // Slot 0.
    std::shared_ptr<Material> GetSharedMaterial() const;
    void SetSharedMaterial(std::shared_ptr<Material> material);
    Material* GetMaterial(); // private copy of slot 0 (null when the slot is empty)

    const std::vector<std::shared_ptr<Material>>& SharedMaterials() const { return _materials; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
    std::vector<Material*> GetMaterials(); // private copies of every slot
    std::size_t MaterialCount() const { return _materials.size(); }
    // Assigns one slot (growing the list when needed); the slot loses its private copy.
    void SetSharedMaterial(std::size_t slot, std::shared_ptr<Material> material);
    std::shared_ptr<Material> GetSharedMaterial(std::size_t slot) const;
    Material* GetMaterial(std::size_t slot);

    bool CastShadows() const { return _castShadows; }
    void SetCastShadows(bool cast) { _castShadows = cast; }
    bool ReceiveShadows() const { return _receiveShadows; }
    void SetReceiveShadows(bool receive) { _receiveShadows = receive; }

    // World-space box around the mesh (its local bounds' corners transformed).
    Bounds WorldBounds() const;

  protected:
    // For a mesh that follows something else: a run that draws nothing never pays for it.
    void MarkMeshStale() { _meshStale = true; }
    bool HasMesh() const { return _mesh != nullptr; } // without bringing it up to date
    virtual void RefreshMesh() const {}

  private:
    std::shared_ptr<Mesh> _mesh;
    mutable bool _meshStale = false;
    std::vector<std::shared_ptr<Material>> _materials;
    std::vector<bool> _ownsCopy; // per slot: _materials[i] is this renderer's private copy
    bool _castShadows = true;
    bool _receiveShadows = true;
};

} // namespace engine
