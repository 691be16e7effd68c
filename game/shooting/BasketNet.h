#pragma once
// Draws the basket's net cloth: a net-grid mesh under the cloth's object whose vertices
// follow the cloth's nodes after every frame.
#include "engine/core/Component.h"
#include "engine/render/MeshFactory.h"

#include <memory>

namespace engine {
class Cloth;
class Material;
class MeshRenderer;
}

namespace game {

class BasketNet : public engine::Component {
public:
    void Awake() override;
    void LateUpdate() override;
    // Rebuilds the mesh to the cloth's current layout.
    void Rebuild();

    static std::shared_ptr<engine::Material> NetMaterial();

private:
    engine::Cloth* _cloth = nullptr;
    engine::MeshRenderer* _renderer = nullptr;
    engine::NetGridDef _def;
    int _nodeCount = -1;
};

} // namespace game
