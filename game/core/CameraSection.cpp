/*
 * Layers the camera's timing and ease fields over the placement fields taken by the base reader,
 * failing on the offending node when a value is out of range.
 */
#include "game/core/CameraSection.h"

namespace game {
namespace {

void ReadEase(const engine::JsonNode& object, std::string_view name, engine::Ease& out) {
    if (!object.Has(name)) return;
    const engine::JsonNode node = object.Member(name);
    if (!node.Value().is_string()) node.Fail("expected an ease name such as \"InOutSine\"");
    const auto ease = engine::EaseFromName(node.Value().get_ref<const std::string&>());
    // Unset is a valid enumerator but not a usable ease, so it is refused like an unknown name.
    if (!ease || *ease == engine::Ease::Unset) node.Fail("unknown ease name");
    out = *ease;
}

} // namespace

void Read(const engine::JsonNode& node, CameraDataHolder& holder) {
    // The cast picks the base overload; without it this call would recurse into itself.
    Read(node, static_cast<DataHolder&>(holder));
    engine::OptionalField(node, "duration", holder.duration);
    if (holder.duration < 0.0f) node.Member("duration").Fail("expected 0 or more seconds");
    ReadEase(node, "movementType", holder.movementType);
    ReadEase(node, "rotationType", holder.rotationType);
}

void Read(const engine::JsonNode& node, CameraSection& section) {
    engine::OptionalField(node, "name", section.name);
    engine::Field(node, "cameraDataHolder", section.cameraDataHolder);
}

} // namespace game
