#pragma once
// Alpha, interactability and touch blocking for a whole subtree. Values multiply (alpha)
// or combine with AND (the flags) down the hierarchy, unless a group ignores its parents.
#include "engine/core/Component.h"

namespace engine {

class GameObject;

class CanvasGroup : public Component {
public:
    float Alpha() const { return m_alpha; }
    void SetAlpha(float alpha);
    bool Interactable() const { return m_interactable; }
    void SetInteractable(bool on);
    bool BlocksRaycasts() const { return m_blocksRaycasts; }
    void SetBlocksRaycasts(bool on);
    bool IgnoreParentGroups() const { return m_ignoreParentGroups; }
    void SetIgnoreParentGroups(bool on);

    struct Effective {
        float alpha = 1.0f;
        bool interactable = true;
        bool blocksRaycasts = true;
        bool operator==(const Effective&) const = default;
    };
    // The combined groups from `object` up to the root (enabled groups only).
    static Effective Resolve(const GameObject& object);
    // Folds one group into what its parents gave.
    void Apply(Effective& e) const;

private:
    float m_alpha = 1.0f;
    bool m_interactable = true;
    bool m_blocksRaycasts = true;
    bool m_ignoreParentGroups = false;
};

} // namespace engine
