#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"

#include <algorithm>
#include <vector>

namespace engine {

// Each setter tells the layout, which folds the groups into what it draws and hits.
void CanvasGroup::SetAlpha(float alpha) {
    const float clamped = std::clamp(alpha, 0.0f, 1.0f);
    if (clamped == m_alpha) return;
    m_alpha = clamped;
    NoteSceneChange();
}

void CanvasGroup::SetInteractable(bool on) {
    m_interactable = on;
    NoteSceneChange();
}

void CanvasGroup::SetBlocksRaycasts(bool on) {
    m_blocksRaycasts = on;
    NoteSceneChange();
}

void CanvasGroup::SetIgnoreParentGroups(bool on) {
    m_ignoreParentGroups = on;
    NoteSceneChange();
}

void CanvasGroup::Apply(Effective& e) const {
    if (m_ignoreParentGroups) e = Effective{};
    e.alpha *= m_alpha;
    e.interactable = e.interactable && m_interactable;
    e.blocksRaycasts = e.blocksRaycasts && m_blocksRaycasts;
}

CanvasGroup::Effective CanvasGroup::Resolve(const GameObject& object) {
    // Collect bottom-up, then fold top-down so ignoreParentGroups cuts at the right place.
    std::vector<const CanvasGroup*> chain;
    for (const GameObject* o = &object; o; o = o->Parent()) {
        for (const CanvasGroup* g : o->GetComponents<CanvasGroup>()) {
            if (g->Enabled()) chain.push_back(g);
        }
    }
    Effective e;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->Apply(e);
    return e;
}

} // namespace engine
