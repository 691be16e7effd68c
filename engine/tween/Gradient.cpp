#include "engine/tween/Gradient.h"

#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace engine {
namespace {

// Value of a key track at t; Value(key) reads the key's value.
template <class Key, class Value>
auto Sample(const std::vector<Key>& keys, float t, GradientMode mode, Value value) {
    auto it = std::lower_bound(keys.begin(), keys.end(), t, [](const Key& k, float x) { return k.time < x; });
    // it: first key at or after t.
    if (it == keys.begin())
        return value(keys.front());
    if (it == keys.end())
        return value(keys.back());
    if (mode == GradientMode::Fixed)
        return value(*it);
    const Key& a = *(it - 1);
    const Key& b = *it;
    const float span = b.time - a.time;
    const float f = span > 0.0f ? (t - a.time) / span : 1.0f;
    return value(a) + (value(b) - value(a)) * f;
}

float HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return static_cast<float>(c - '0');
    if (c >= 'a' && c <= 'f')
        return static_cast<float>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return static_cast<float>(c - 'A' + 10);
    throw std::invalid_argument("bad hex colour");
}

glm::vec3 ReadColor(const nlohmann::json& j) {
    if (j.is_array()) {
        if (j.size() < 3 || j.size() > 4)
            throw std::invalid_argument("a colour needs 3 or 4 numbers");
        return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
    }
    if (j.is_object())
        return {j.at("r").get<float>(), j.at("g").get<float>(), j.at("b").get<float>()};
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        if (s.size() != 7 || s[0] != '#')
            throw std::invalid_argument("colour text must be #RRGGBB");
        glm::vec3 c;
        for (int i = 0; i < 3; ++i)
            c[i] = (HexDigit(s[1 + 2 * i]) * 16.0f + HexDigit(s[2 + 2 * i])) / 255.0f;
        return c;
    }
    throw std::invalid_argument("unreadable colour");
}

float ReadTime(const nlohmann::json& key) {
    const float t = key.at("time").get<float>();
    if (!std::isfinite(t))
        throw std::invalid_argument("a key time is not finite");
    return std::clamp(t, 0.0f, 1.0f);
}

} // namespace

Gradient::Gradient(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys,
                   GradientMode mode)
    : _mode(mode) {
    SetKeys(std::move(colorKeys), std::move(alphaKeys));
}

Gradient Gradient::TwoColor(const glm::vec4& from, const glm::vec4& to) {
    return Gradient({{0.0f, glm::vec3(from)}, {1.0f, glm::vec3(to)}}, {{0.0f, from.a}, {1.0f, to.a}});
}

void Gradient::SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys) {
    _colorKeys = std::move(colorKeys);
    _alphaKeys = std::move(alphaKeys);
    std::stable_sort(_colorKeys.begin(), _colorKeys.end(),
                     [](const auto& a, const auto& b) { return a.time < b.time; });
    std::stable_sort(_alphaKeys.begin(), _alphaKeys.end(),
                     [](const auto& a, const auto& b) { return a.time < b.time; });
}

glm::vec4 Gradient::Evaluate(float t) const {
    if (std::isnan(t))
        t = 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    const glm::vec3 rgb =
        _colorKeys.empty() ? glm::vec3(1.0f)
                           : Sample(_colorKeys, t, _mode, [](const GradientColorKey& k) { return k.color; });
    const float alpha = _alphaKeys.empty()
                            ? 1.0f
                            : Sample(_alphaKeys, t, _mode, [](const GradientAlphaKey& k) { return k.alpha; });
    return {rgb, alpha};
}

Gradient Gradient::FromJson(const nlohmann::json& json, const Gradient& fallback, std::string_view context) {
    try {
        if (!json.is_object())
            throw std::invalid_argument("expected an object");
        std::vector<GradientColorKey> colors;
        std::vector<GradientAlphaKey> alphas;
        if (auto it = json.find("colorKeys"); it != json.end()) {
            for (const auto& k : it->get_ref<const nlohmann::json::array_t&>())
                colors.push_back({ReadTime(k), ReadColor(k.at("color"))});
        }
        if (auto it = json.find("alphaKeys"); it != json.end()) {
            for (const auto& k : it->get_ref<const nlohmann::json::array_t&>())
                alphas.push_back({ReadTime(k), k.at("alpha").get<float>()});
        }
        GradientMode mode = GradientMode::Blend;
        if (auto it = json.find("mode"); it != json.end()) {
            const std::string name = it->get<std::string>();
            // PerceptualBlend is an editor option we blend linearly.
            if (name == "Fixed")
                mode = GradientMode::Fixed;
            else if (name != "Blend" && name != "PerceptualBlend")
                throw std::invalid_argument("unknown mode \"" + name + "\"");
        }
        return Gradient(std::move(colors), std::move(alphas), mode);
    } catch (const std::exception& e) {
        Log::Warning("bad " + std::string(context) + " JSON (" + e.what() + "); using the default gradient");
        return fallback;
    }
}

Gradient Gradient::FromJsonText(std::string_view text, const Gradient& fallback, std::string_view context) {
    nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded()) {
        Log::Warning("bad " + std::string(context) + " JSON (not JSON); using the default gradient");
        return fallback;
    }
    return FromJson(json, fallback, context);
}

Gradient Gradient::FromJson(const nlohmann::json& json) {
    return FromJson(json, Gradient());
}

Gradient Gradient::FromJsonText(std::string_view text) {
    return FromJsonText(text, Gradient());
}

nlohmann::json Gradient::ToJson() const {
    nlohmann::json colors = nlohmann::json::array();
    for (const auto& k : _colorKeys)
        colors.push_back({{"time", k.time}, {"color", {k.color.r, k.color.g, k.color.b}}});
    nlohmann::json alphas = nlohmann::json::array();
    for (const auto& k : _alphaKeys)
        alphas.push_back({{"time", k.time}, {"alpha", k.alpha}});
    return {{"colorKeys", colors},
            {"alphaKeys", alphas},
            {"mode", _mode == GradientMode::Fixed ? "Fixed" : "Blend"}};
}

void to_json(nlohmann::json& json, const Gradient& gradient) {
    json = gradient.ToJson();
}

void from_json(const nlohmann::json& json, Gradient& gradient) {
    gradient = Gradient::FromJson(json);
}

} // namespace engine
