/*
 * Fills the structs for the ball, the basket and the court from JSON, one Read overload per
 * struct. The BasketAsset overload at the end starts the chain, and nested members such as curves,
 * trails and volumes go through the small overloads at the top. Limits are checked after the
 * fields are read, and a bad value is reported on the node that holds it. Several of these limits
 * protect arithmetic in the code that builds the objects.
 */
#include "game/content/BasketAsset.h"

#include "game/core/EventSystemManager.h"

namespace game {

void Read(const engine::JsonNode& node, CurveData& out) {
    std::vector<glm::vec4> keys; // time, value, in tangent, out tangent
    engine::Field(node, "keys", keys);
    if (keys.empty()) node.Fail("a curve needs at least one key");
    // A wrap mode that is left out stays Clamp. The two ends are read separately, so a curve may
    // loop after its last key and still hold its first value before it.
    auto wrap = [&](std::string_view name) {
        engine::CurveWrap mode = engine::CurveWrap::Clamp;
        if (node.Has(name))
            engine::ReadEnumName(node.Member(name), mode,
                                 {{"Clamp", engine::CurveWrap::Clamp},
                                  {"Loop", engine::CurveWrap::Loop},
                                  {"PingPong", engine::CurveWrap::PingPong}});
        return mode;
    };
    std::vector<engine::Keyframe> frames;
    for (const glm::vec4& k : keys) frames.push_back({k.x, k.y, k.z, k.w});
    out.curve = engine::AnimationCurve(std::move(frames), wrap("preWrap"), wrap("postWrap"));
}

void Read(const engine::JsonNode& node, Volume& out) {
    engine::Field(node, "center", out.center);
    engine::Field(node, "size", out.size);
}

void Read(const engine::JsonNode& node, NamedVolume& out) {
    // The cast picks the Volume overload; without it this function would call itself without end.
    Read(node, static_cast<Volume&>(out));
    engine::Field(node, "name", out.name);
}

void Read(const engine::JsonNode& node, TrailData& out) {
    engine::Field(node, "time", out.time);
    engine::Field(node, "startWidth", out.startWidth);
    engine::Field(node, "endWidth", out.endWidth);
    engine::ColorField(node, "startColor", out.startColor);
    engine::ColorField(node, "endColor", out.endColor);
}

void Read(const engine::JsonNode& node, ParticleLook& out) {
    // The fields below may be left out, so a node of the wrong kind is turned away here first.
    node.ExpectObject();
    engine::ParticleSettings& p = out.settings;
    // A number or [min, max].
    auto range = [&](std::string_view name, engine::FloatRange& range) {
        if (!node.Has(name)) return;
        const engine::JsonNode value = node.Member(name);
        // A lone number is read into x and copied to y: 2 gives the range {2, 2}, while [1, 3]
        // gives {1, 3}. A missing name returns earlier and keeps the default range.
        glm::vec2 minMax{0.0f};
        if (value.Value().is_array()) {
            engine::Read(value, minMax);
        } else {
            engine::Read(value, minMax.x);
            minMax.y = minMax.x;
        }
        range = {minMax.x, minMax.y};
    };
    engine::OptionalField(node, "duration", p.duration);
    engine::OptionalField(node, "looping", p.looping);
    engine::OptionalField(node, "playOnAwake", p.playOnAwake);
    range("startLifetime", p.startLifetime);
    range("startSpeed", p.startSpeed);
    range("startSize", p.startSize);
    // The current colour is passed as its own fallback, so a missing field leaves it as it was.
    engine::ColorField(node, "startColorMin", p.startColorMin, p.startColorMin);
    engine::ColorField(node, "startColorMax", p.startColorMax, p.startColorMax);
    engine::OptionalField(node, "gravityModifier", p.gravityModifier);
    engine::OptionalField(node, "rateOverTime", p.rateOverTime);
    std::vector<glm::vec2> bursts; // [time, count]
    engine::OptionalField(node, "bursts", bursts);
    // The count is read as a float and cut to a whole number: [0.5, 12.9] becomes 12 particles at
    // time 0.5.
    for (const glm::vec2& burst : bursts) p.bursts.push_back({.time = burst.x, .count = static_cast<int>(burst.y)});
    if (node.Has("shape"))
        engine::ReadEnumName(node.Member("shape"), p.shape,
                             {{"Point", engine::ParticleShape::Point},
                              {"Sphere", engine::ParticleShape::Sphere},
                              {"Cone", engine::ParticleShape::Cone},
                              {"Box", engine::ParticleShape::Box}});
    engine::OptionalField(node, "shapeRadius", p.shapeRadius);
    if (node.Has("simulationSpace"))
        engine::ReadEnumName(node.Member("simulationSpace"), p.simulationSpace,
                             {{"Local", engine::ParticleSpace::Local}, {"World", engine::ParticleSpace::World}});
    engine::OptionalField(node, "sizeOverLifetimeEnd", p.sizeOverLifetimeEnd);
    // The negated test also catches NaN, which a plain "less than 0" would let through.
    if (!(p.rateOverTime >= 0.0f)) node.Member("rateOverTime").Fail("must not be negative");
}

void Read(const engine::JsonNode& node, BallData& out) {
    engine::Field(node, "radius", out.radius);
    engine::Field(node, "mass", out.mass);
    engine::Field(node, "bounciness", out.bounciness);
    engine::Field(node, "friction", out.friction);
    engine::Field(node, "drag", out.drag);
    engine::ColorField(node, "color", out.color);
    engine::ColorField(node, "seamColor", out.seamColor);
    engine::ColorField(node, "opponentColor", out.opponentColor);
    // May be left out; the colour set in the struct then stays.
    engine::ColorField(node, "moneyColor", out.moneyColor, out.moneyColor);
    engine::Field(node, "smoothness", out.smoothness);
    engine::Field(node, "rotatingSpeed", out.rotatingSpeed);
    engine::Field(node, "xCurve", out.xCurve);
    engine::Field(node, "zCurve", out.zCurve);
    engine::Field(node, "defaultYCurve", out.defaultYCurve);
    engine::Field(node, "trail", out.trail);
    engine::Field(node, "fireTrail", out.fireTrail);
    engine::Field(node, "fire", out.fire);
    // The radius sizes the collider, the mesh, the seams and the fire's shape alike, so zero would
    // collapse the whole ball. Both tests are negated to catch NaN too.
    if (!(out.radius > 0.0f)) node.Member("radius").Fail("must be positive");
    if (!(out.mass > 0.0f)) node.Member("mass").Fail("must be positive");
}

void Read(const engine::JsonNode& node, RingData& out) {
    engine::Field(node, "center", out.center);
    engine::Field(node, "radius", out.radius);
    engine::Field(node, "thickness", out.thickness);
    engine::Field(node, "segments", out.segments);
    engine::ColorField(node, "color", out.color);
    // BuildBasket divides a full turn by this number and takes the tangent of half a step. With 4
    // segments the half step is 45 degrees; with 2 it would be 90, where the tangent has no finite
    // value, and 0 would divide by zero.
    if (out.segments < 4) node.Member("segments").Fail("a ring needs at least 4 segments");
}

void Read(const engine::JsonNode& node, NetData& out) {
    engine::Field(node, "rows", out.rows);
    engine::Field(node, "columns", out.columns);
    engine::Field(node, "topRadius", out.topRadius);
    engine::Field(node, "bottomRadius", out.bottomRadius);
    engine::Field(node, "height", out.height);
    engine::Field(node, "mass", out.mass);
    engine::Field(node, "stiffness", out.stiffness);
    engine::Field(node, "damping", out.damping);
}

void Read(const engine::JsonNode& node, BasketLayout& out) {
    engine::Field(node, "visuals", out.visuals);
    engine::Field(node, "board", out.board);
    engine::Field(node, "ring", out.ring);
    engine::Field(node, "hoopVolume", out.hoopVolume);
    engine::Field(node, "netCatcher", out.netCatcher);
    engine::Field(node, "net", out.net);
    engine::Field(node, "perfectPoint", out.perfectPoint);
    engine::Field(node, "successPoints", out.successPoints);
    engine::Field(node, "failPoints", out.failPoints);
    engine::Field(node, "perfectTextHolder", out.perfectTextHolder);
    engine::Field(node, "moneyTextHolder", out.moneyTextHolder);
    engine::Field(node, "cheerleaders", out.cheerleaders);
    engine::Field(node, "hoopDust", out.hoopDust);
    if (out.successPoints.empty()) node.Member("successPoints").Fail("the basket needs success points");
    if (out.failPoints.empty()) node.Member("failPoints").Fail("the basket needs fail points");
    // The extra 1 is the perfect point, which takes an id of its own. Five success points and six
    // fail points therefore need 12 ids. BuildBasket casts a running number to HitId without a
    // check, so this test is what keeps it in range.
    if (out.successPoints.size() + out.failPoints.size() + 1 > static_cast<size_t>(HIT_ID_COUNT))
        node.Fail("more target points than hit ids");
}

// With no hittables the court still gets its floor, as BuildCourtColliders makes that one
// separately.
void Read(const engine::JsonNode& node, CourtColliders& out) {
    engine::Field(node, "floor", out.floor);
    engine::Field(node, "hittables", out.hittables);
}

void Read(const engine::JsonNode& node, BasketAsset& out) {
    engine::Field(node, "ball", out.ball);
    engine::Field(node, "basket", out.basket);
    engine::Field(node, "court", out.court);
}

} // namespace game
