#pragma once
// Colour gradient over t in [0, 1]: colour keys (RGB) and alpha keys, blended or stepped.
// Colours are glm::vec4 RGBA in [0, 1].
//
// JSON form:
//   {"colorKeys":[{"time":0,"color":[1,0,0]}], "alphaKeys":[{"time":0,"alpha":1}],
//    "mode":"Blend"}
// A colour is [r,g,b], [r,g,b,a] (alpha ignored), {"r":..,"g":..,"b":..} or "#RRGGBB".
// Bad data logs one line and gives the fallback gradient.
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json_fwd.hpp>

#include <string_view>
#include <vector>

namespace engine {

enum class GradientMode : int {
    Blend = 0, // linear blend between neighbouring keys
    Fixed = 1, // each key's value holds from the previous key up to and including its own time
};

struct GradientColorKey {
    float time = 0.0f;
    glm::vec3 color{1.0f};
    bool operator==(const GradientColorKey&) const = default;
};

struct GradientAlphaKey {
    float time = 0.0f;
    float alpha = 1.0f;
    bool operator==(const GradientAlphaKey&) const = default;
};

class Gradient {
  public:
    Gradient() = default; // no keys: opaque white everywhere
    Gradient(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys,
             GradientMode mode = GradientMode::Blend);

    // Two-key gradient from `from` to `to` (RGBA).
    static Gradient TwoColor(const glm::vec4& from, const glm::vec4& to);

    glm::vec4 Evaluate(float t) const;

    const std::vector<GradientColorKey>& ColorKeys() const { return _colorKeys; }
    const std::vector<GradientAlphaKey>& AlphaKeys() const { return _alphaKeys; }
    GradientMode Mode() const { return _mode; }
    void SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys);
    void SetMode(GradientMode mode) { _mode = mode; }

    // Never throws: bad data logs one line naming `context` and returns `fallback`
    // (opaque white when not given).
    static Gradient FromJson(const nlohmann::json& json, const Gradient& fallback,
                             std::string_view context = "gradient");
    static Gradient FromJson(const nlohmann::json& json);
    static Gradient FromJsonText(std::string_view text, const Gradient& fallback,
                                 std::string_view context = "gradient");
    static Gradient FromJsonText(std::string_view text);
    nlohmann::json ToJson() const;

    bool operator==(const Gradient&) const = default;

  private:
    std::vector<GradientColorKey> _colorKeys; // ordered by time
    std::vector<GradientAlphaKey> _alphaKeys; // ordered by time
    GradientMode _mode = GradientMode::Blend;
};

void to_json(nlohmann::json& json, const Gradient& gradient);
void from_json(const nlohmann::json& json, Gradient& gradient);

} // namespace engine
