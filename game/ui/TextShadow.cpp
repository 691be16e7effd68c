#include "game/ui/TextShadow.h"

#include "engine/core/GameObject.h"
#include "engine/ui/TextElement.h"

namespace game {

void TextShadow::LateUpdate() { Sync(); }

void TextShadow::Sync() {
    engine::TextElement* shadow = _shadow.Get(); // one check of the handle a frame, not two
    if (!shadow) {
        _shadow = GetGameObject().GetComponent<engine::TextElement>();
        shadow = _shadow.Get();
    }
    if (!shadow || !Source) return;
    shadow->SetAlpha(ShadowAlpha * Source->Alpha());
    // Nothing to copy while neither text changed since the last copy.
    if (Source == _synced && Source->Revision() == _sourceRevision && shadow->Revision() == _shadowRevision) return;
    if (shadow->Text() != Source->Text()) shadow->SetText(Source->Text());
    // A text laid out anew later (resized, wrapped, shrunk to fit) takes its shadow with it.
    if (shadow->FontSize() != Source->FontSize()) shadow->SetFontSize(Source->FontSize());
    if (shadow->Wrapping() != Source->Wrapping()) shadow->SetWrapping(Source->Wrapping());
    if (shadow->AutoSize() != Source->AutoSize() || shadow->AutoSizeMin() != Source->AutoSizeMin() ||
        shadow->AutoSizeMax() != Source->AutoSizeMax())
        shadow->SetAutoSize(Source->AutoSize(), Source->AutoSizeMin(), Source->AutoSizeMax());
    _synced = Source;
    _sourceRevision = Source->Revision();
    _shadowRevision = shadow->Revision();
}

} // namespace game
