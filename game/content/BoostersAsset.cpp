/*
 * Reads the tuning of the two boosts, the needle and the second chance from JSON and refuses
 * values the game could not work with. Each part has its own Read, which checks that part alone;
 * the last one calls on them and then compares the two boosts with each other.
 */
#include "game/content/BoostersAsset.h"

namespace game {

void Read(const engine::JsonNode& node, AccuracyBoostDef& out) {
    engine::Field(node, "name", out.name);
    engine::Field(node, "m_lifeTime", out.lifeTime);
    engine::Field(node, "m_orangeMultiplier", out.orangeMultiplier);
    engine::Field(node, "m_greenMultiplier", out.greenMultiplier);
    engine::Field(node, "m_cheerleaders", out.cheerleaders);
    engine::Field(node, "buttonId", out.buttonId);
    if (out.name.empty()) node.Member("name").Fail("expected a name (it is the free offer's saved key)");
    // Negated so that NaN fails as well as zero and below; the other number checks here do the
    // same.
    if (!(out.lifeTime > 0.0f)) node.Member("m_lifeTime").Fail("expected above 0");
    if (!(out.orangeMultiplier > 0.0f)) node.Member("m_orangeMultiplier").Fail("expected above 0");
    // The accuracy boost uses the first three templates, so a shorter list would leave it without
    // a dancer; extra ones are accepted.
    if (out.cheerleaders.size() < 3) node.Member("m_cheerleaders").Fail("expected at least three templates");
}

void Read(const engine::JsonNode& node, StaminaBoostDef& out) {
    engine::Field(node, "name", out.name);
    engine::Field(node, "m_lifeTime", out.lifeTime);
    engine::Field(node, "buttonId", out.buttonId);
    if (out.name.empty()) node.Member("name").Fail("expected a name (it is the free offer's saved key)");
    if (!(out.lifeTime > 0.0f)) node.Member("m_lifeTime").Fail("expected above 0");
}

void Read(const engine::JsonNode& node, NeedleDef& out) {
    engine::Field(node, "LeftEnd", out.leftEnd);
    engine::Field(node, "RightEnd", out.rightEnd);
    engine::Field(node, "_indicatorSpeed", out.speed);
    if (!(out.speed > 0.0f)) node.Member("_indicatorSpeed").Fail("expected above 0");
}

void Read(const engine::JsonNode& node, BoostersAsset& out) {
    engine::Field(node, "accuracy", out.accuracy);
    engine::Field(node, "stamina", out.stamina);
    engine::Field(node, "needle", out.needle);
    engine::Field(node, "m_secondChanceDuration", out.secondChanceDuration);
    // The name is a saved key, so two equal names would make both boosts share one saved free
    // offer. This can be checked only here, once both boosts are read.
    if (out.accuracy.name == out.stamina.name) node.Member("stamina").Member("name").Fail("must differ from the accuracy boost's");
    if (out.accuracy.buttonId == out.stamina.buttonId)
        node.Member("stamina").Member("buttonId").Fail("must differ from the accuracy boost's");
    if (!(out.secondChanceDuration > 0.0f)) node.Member("m_secondChanceDuration").Fail("expected above 0");
}

} // namespace game
