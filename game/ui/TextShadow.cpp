#include "game/ui/TextShadow.h"

#include "engine/core/GameObject.h"
#include "engine/ui/TextElement.h"

namespace game {

void TextShadow::LateUpdate() { Sync(); }

void TextShadow::Sync() {
    auto* shadow = GetGameObject().GetComponent<engine::TextElement>();
    if (!shadow || !Source) return;
    if (shadow->Text() != Source->Text()) shadow->SetText(Source->Text());
    shadow->SetAlpha(ShadowAlpha * Source->Alpha());
}

} // namespace game
