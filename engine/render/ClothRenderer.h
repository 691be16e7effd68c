#pragma once
// Draws the Cloth on the same object (the basket net) as a mesh that follows the cloth's
// nodes every frame. The net look is a white string pattern, one diamond per cloth cell,
// alpha-cut and double-sided; SetSharedMaterial replaces it (keep CullMode::Off).
//
// The mesh lives in the object's local space (the cloth reports its nodes there), so the
// renderer draws it with the object's transform like any other mesh. LateUpdate only notes
// where the nodes are; the mesh is rebuilt from that when something asks for it to draw.
#include <cstdint>
#include <memory>

#include <glm/mat4x4.hpp>

#include "engine/render/MeshFactory.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

class Cloth;
class Texture;

class ClothRenderer : public MeshRenderer {
  public:
    ClothRenderer();

    void Awake() override;
    void LateUpdate() override;

    // The shared default net material (white strings, cutout, double-sided).
    static std::shared_ptr<Material> DefaultNetMaterial();

  private:
    void Rebuild();
    void RefreshMesh() const override;

    Ref<Cloth> _cloth; // on the own object, found once
    NetGridDef _def;
    int _nodeCount = -1;
    std::uint64_t _notedRevision = ~std::uint64_t(0); // the cloth positions the mesh is to show
    glm::mat4 _notedPlace{0.0f};                       // and the object's place they were taken in
    glm::mat4 _notedToLocal{1.0f};
};

} // namespace engine
