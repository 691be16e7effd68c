/*
 * Reads the look of the user's player from JSON and checks the values while the failing node is
 * still at hand. The UserPlayerLook overload reads the figure, meter and stamina bar, each through
 * its own Read overload, chosen by the type of the target. Optional values start from the defaults
 * in the structs, so a file needs to name only what it changes. Range checks come after the fields
 * they concern have been read, and so also cover defaults mixed with values from the file.
 */
#include "game/content/UserPlayerLook.h"

namespace game {

namespace {

// One stop of the stamina gradient as written in the file. It exists only while reading; the
// finished gradient takes its own key type.
struct ColorKey {
    float time = 0.0f;
    glm::vec4 color{1.0f};
};

// Neither value has a fallback here, unlike the optional fields of the looks below.
void Read(const engine::JsonNode& node, ColorKey& out) {
    engine::Field(node, "time", out.time);
    engine::ColorField(node, "color", out.color);
}

} // namespace

void Read(const engine::JsonNode& node, FigureDef& out) {
    engine::OptionalField(node, "name", out.name);
    engine::OptionalField(node, "height", out.height);
    // The current colour is passed as the fallback, so a missing entry keeps what the struct
    // already holds.
    engine::ColorField(node, "skinColor", out.skinColor, out.skinColor);
    engine::ColorField(node, "hairColor", out.hairColor, out.hairColor);
    engine::ColorField(node, "jerseyColor", out.jerseyColor, out.jerseyColor);
    engine::ColorField(node, "shortsColor", out.shortsColor, out.shortsColor);
    engine::ColorField(node, "trimColor", out.trimColor, out.trimColor);
    engine::ColorField(node, "shoeColor", out.shoeColor, out.shoeColor);
    engine::OptionalField(node, "number", out.number);
    // Both limits are excluded: 0.5 and 3 fail, 0.51 and 2.99 pass. Writing the test as a negated
    // range also rejects a value that is not a number, since every comparison with it is false.
    if (!(out.height > 0.5f && out.height < 3.0f))
        node.Member("height").Fail("expected metres, 0.5 .. 3");
    // -1 stands for no number, so 0 to 99 remain as real jersey numbers.
    if (out.number < -1 || out.number > 99)
        node.Member("number").Fail("expected -1 (none) .. 99");
}

void Read(const engine::JsonNode& node, ShootMeterLook& out) {
    engine::OptionalField(node, "offset", out.offset);
    engine::OptionalField(node, "barWidth", out.barWidth);
    engine::OptionalField(node, "orangeHeight", out.orangeHeight);
    engine::OptionalField(node, "greenHeight", out.greenHeight);
    engine::OptionalField(node, "markerSize", out.markerSize);
    engine::OptionalField(node, "markerProbe", out.markerProbe);
    engine::OptionalField(node, "bandDepth", out.bandDepth);
    engine::OptionalField(node, "spriteUnits", out.spriteUnits);
    engine::ColorField(node, "backgroundColor", out.backgroundColor, out.backgroundColor);
    engine::OptionalField(node, "backgroundInset", out.backgroundInset);
    engine::ColorField(node, "blueCoverColor", out.blueCoverColor, out.blueCoverColor);
    engine::OptionalField(node, "blueCoverInset", out.blueCoverInset);
    engine::ColorField(node, "fillColor", out.fillColor, out.fillColor);
    engine::ColorField(node, "orangeColor", out.orangeColor, out.orangeColor);
    engine::ColorField(node, "greenColor", out.greenColor, out.greenColor);
    engine::ColorField(node, "perfectColor", out.perfectColor, out.perfectColor);
    engine::ColorField(node, "shineColor", out.shineColor, out.shineColor);
    engine::OptionalField(node, "shineHeight", out.shineHeight);
    engine::OptionalField(node, "shineStart", out.shineStart);
    engine::OptionalField(node, "shineEnd", out.shineEnd);
    engine::OptionalField(node, "shineDuration", out.shineDuration);
    engine::ColorField(node, "glowColor", out.glowColor, out.glowColor);
    engine::OptionalField(node, "glowInset", out.glowInset);
    engine::ColorField(node, "markerColor", out.markerColor, out.markerColor);
    // Zero fails as well as negative values, and the negated test catches values that are not
    // numbers. The error is reported on the whole meter node, so the message names the group of
    // values instead of one field.
    for (float size : {out.barWidth, out.orangeHeight, out.greenHeight, out.spriteUnits, out.shineDuration})
        if (!(size > 0.0f))
            node.Fail("bar sizes, sprite units and the shine's duration must be positive");
    // Equal heights are allowed. The comparison uses the final values: a file that sets only
    // greenHeight to 0.6 fails, because orangeHeight is still its default of 0.5.
    if (out.greenHeight > out.orangeHeight)
        node.Member("greenHeight").Fail("the green band sits inside the orange");
}

void Read(const engine::JsonNode& node, StaminaBarLook& out) {
    engine::OptionalField(node, "offset", out.offset);
    engine::OptionalField(node, "size", out.size);
    engine::ColorField(node, "backgroundColor", out.backgroundColor, out.backgroundColor);
    engine::OptionalField(node, "backgroundInset", out.backgroundInset);
    engine::ColorField(node, "fillColor", out.fillColor, out.fillColor);
    std::vector<ColorKey> keys;
    // The gradient has no default colours, so it is read as a plain field and an empty list is
    // refused.
    engine::Field(node, "gradient", keys);
    if (keys.empty())
        node.Member("gradient").Fail("expected at least one key");
    std::vector<engine::GradientColorKey> colors;
    // Keys are passed on in file order, and the alpha of each colour is dropped.
    for (const ColorKey& key : keys)
        colors.push_back({key.time, glm::vec3(key.color)});
    // The two alpha keys hold the gradient at full opacity from start to end, whatever alpha the
    // file gave its colours.
    out.gradient = engine::Gradient(std::move(colors), {{0.0f, 1.0f}, {1.0f, 1.0f}});
}

void Read(const engine::JsonNode& node, UserPlayerLook& out) {
    engine::Field(node, "figure", out.figure);
    engine::Field(node, "meter", out.meter);
    engine::Field(node, "staminaBar", out.staminaBar);
}

} // namespace game
