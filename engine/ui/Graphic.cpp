/*
 * Moves a graphic's vertices to canvas space, fades them by the group alpha and passes them to the
 * batch.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void UiDrawContext::AddTriangles(std::span<UiVertex> vertices, const Texture* texture) {
    if (vertices.empty() || _alpha <= 0.0f) return;
    _scratch.resize(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
        // Works on a copy, so the caller's vertices keep their own space and alpha.
        UiVertex v = vertices[i];
        v.position = glm::vec3(_toCanvas * glm::vec4(v.position, 1.0f));
        v.colour.a *= _alpha;
        _scratch[i] = v;
    }
    _batch.AddTriangles(_scratch, texture);
}

RectTransform& Graphic::Rect() const { return RectTransform::Of(GetGameObject()); }

} // namespace engine
