/*
 * Fills the zone schedule and the progress bar's look from parsed JSON, with the nested look going
 * through its own Read overload.
 */
#include "game/shooting/ZonesAsset.h"

namespace game {

void Read(const engine::JsonNode& node, ProgressBarLook& look) {
    engine::OptionalField(node, "anchoredPosition", look.anchoredPosition);
    engine::OptionalField(node, "size", look.size);
    // A colour is read just when its key is present, so one left out of the file keeps the default
    // set in ProgressBarLook.
    if (node.Has("panelColor")) engine::ColorField(node, "panelColor", look.panelColor);
    if (node.Has("trackColor")) engine::ColorField(node, "trackColor", look.trackColor);
    if (node.Has("fillColor")) engine::ColorField(node, "fillColor", look.fillColor);
    if (node.Has("currentBadgeColor")) engine::ColorField(node, "currentBadgeColor", look.currentBadgeColor);
    if (node.Has("targetBadgeColor")) engine::ColorField(node, "targetBadgeColor", look.targetBadgeColor);
    if (node.Has("textColor")) engine::ColorField(node, "textColor", look.textColor);
    engine::OptionalField(node, "badgeWidth", look.badgeWidth);
    engine::OptionalField(node, "fillInset", look.fillInset);
}

void Read(const engine::JsonNode& node, ZonesAsset& asset) {
    engine::Field(node, "m_shootZones", asset.shootZones);
    // Checked here so that an empty or one-entry schedule is reported against the m_shootZones
    // node itself.
    if (asset.shootZones.size() < 2)
        node.Member("m_shootZones").Fail("expected at least two zones (matches are played from the second)");
    engine::OptionalField(node, "progressBar", asset.progressBar);
}

} // namespace game
