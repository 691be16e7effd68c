#pragma once
// A soft drop shadow for a text element: a dark copy drawn just before it that follows its
// text and size and fades with it.
#include "engine/core/Component.h"

namespace engine {
class TextElement;
}

namespace game {

class TextShadow : public engine::Component {
public:
    engine::TextElement* Source = nullptr;
    float ShadowAlpha = 0.45f;

    void LateUpdate() override;
    void Sync();

private:
    engine::Ref<engine::TextElement> _shadow; // on the own object, found once
    const engine::TextElement* _synced = nullptr; // the Source last copied, at these revisions
    unsigned _sourceRevision = 0, _shadowRevision = 0;
};

} // namespace game
