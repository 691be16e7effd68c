/*
 * Evaluates keyframed curves and converts them to and from JSON. Evaluate first brings a time
 * outside the key range back into it with the wrap mode of that side, then EvaluateInRange finds
 * the two keys around it and blends them. Both depend on the keys being ordered by time, which
 * SetKeys and AddKey maintain. JSON input is checked key by key before a curve is built, and a
 * failure gives the caller's fallback instead of a partly read curve.
 */
#include "engine/tween/AnimationCurve.h"

#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>

namespace engine {
namespace {

// Maps a time outside [start, end] back into it.
float Wrap(float time, float start, float end, CurveWrap mode) {
    const float length = end - start;
    // Keys that share one time leave no range to repeat, and fmod by zero would give NaN.
    if (length <= 0.0f)
        return start;
    switch (mode) {
    case CurveWrap::Clamp:
        return std::clamp(time, start, end);
    case CurveWrap::Loop: {
        // fmod keeps the sign of its first argument, so times before the start need one length
        // added. On [0, 1], -0.25 stays -0.25 and becomes 0.75.
        float u = std::fmod(time - start, length);
        if (u < 0.0f)
            u += length;
        return start + u;
    }
    case CurveWrap::PingPong: {
        // A full cycle is there and back, two lengths. On [0, 1], 1.25 lies in the second half and
        // folds to 0.75; -0.25 becomes 1.75 and folds to 0.25.
        float u = std::fmod(time - start, 2.0f * length);
        if (u < 0.0f)
            u += 2.0f * length;
        if (u > length)
            u = 2.0f * length - u;
        return start + u;
    }
    }
    // Reached when mode holds a number that is not one of the enumerators.
    return std::clamp(time, start, end);
}

// Matching is exact, including case. An unknown name gives nullopt, so that FromJson can report
// which field held it.
std::optional<CurveWrap> WrapFromName(const std::string& name) {
    // The editor's wrap names: Once, ClampForever and Default all clamp for curves.
    if (name == "Clamp" || name == "Once" || name == "ClampForever" || name == "Default")
        return CurveWrap::Clamp;
    if (name == "Loop" || name == "Repeat")
        return CurveWrap::Loop;
    if (name == "PingPong")
        return CurveWrap::PingPong;
    return std::nullopt;
}

// A tangent is a number, or the text "Infinity"/"-Infinity" for stepped keys (JSON has no
// infinities).
float ReadTangent(const nlohmann::json& key, const char* name) {
    auto it = key.find(name);
    // A missing tangent counts as flat, unlike a missing time or value, which FromJson rejects.
    if (it == key.end())
        return 0.0f;
    if (it->is_number())
        return it->get<float>();
    if (it->is_string()) {
        const std::string text = it->get<std::string>();
        if (text == "Infinity")
            return std::numeric_limits<float>::infinity();
        if (text == "-Infinity")
            return -std::numeric_limits<float>::infinity();
    }
    // Other text and other JSON types end here; FromJson catches this and returns its fallback.
    throw std::invalid_argument(std::string("\"") + name + "\" is not a number");
}

nlohmann::json WriteTangent(float value) {
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";
    return value;
}

// Tangents may be infinite, since that marks a step. A NaN time has to be kept out because it
// compares false with everything and would break the ordering by time.
bool IsValid(const Keyframe& key) {
    return std::isfinite(key.time) && std::isfinite(key.value) && !std::isnan(key.inTangent) &&
           !std::isnan(key.outTangent);
}

} // namespace

// Each name returned here is one that WrapFromName accepts, so a written curve reads back with the
// same modes.
std::string_view CurveWrapName(CurveWrap mode) {
    switch (mode) {
    case CurveWrap::Clamp:
        return "Clamp";
    case CurveWrap::Loop:
        return "Loop";
    case CurveWrap::PingPong:
        return "PingPong";
    }
    return "Clamp";
}

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys, CurveWrap preWrap, CurveWrap postWrap)
    : _preWrap(preWrap), _postWrap(postWrap) {
    SetKeys(std::move(keys));
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // Equal times would divide by zero in the slope; the curve then holds v1.
    if (t0 == t1)
        return Constant(t0, t1, v1);
    // With both inner tangents equal to the slope, the cubic reduces to a straight line: (0, 0) to
    // (2, 4) has slope 2. The outer tangents belong to no segment and stay 0.
    const float slope = (v1 - v0) / (t1 - t0);
    return AnimationCurve({{t0, v0, 0.0f, slope}, {t1, v1, slope, 0.0f}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    if (t0 == t1)
        return Constant(t0, t1, v1);
    // With zero tangents the blend is 3s^2 - 2s^3, so from 0 to 1 a quarter of the time gives
    // 0.15625.
    return AnimationCurve({{t0, v0, 0.0f, 0.0f}, {t1, v1, 0.0f, 0.0f}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
    return AnimationCurve({{t0, value, 0.0f, 0.0f}, {t1, value, 0.0f, 0.0f}});
}

void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
    _keys = std::move(keys);
    // The sort is stable so that keys with equal times keep their given order. Two such keys form
    // a jump, and at that exact time the later one gives the value.
    std::stable_sort(_keys.begin(), _keys.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

size_t AnimationCurve::AddKey(const Keyframe& key) {
    // upper_bound places the key after those with the same time, which matches the stable sort in
    // SetKeys.
    auto it = std::upper_bound(_keys.begin(), _keys.end(), key.time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    it = _keys.insert(it, key);
    return static_cast<size_t>(it - _keys.begin());
}

float AnimationCurve::Evaluate(float time) const {
    if (_keys.empty())
        return 0.0f;
    if (_keys.size() == 1)
        return _keys.front().value;
    const float start = _keys.front().time;
    const float end = _keys.back().time;
    // A time exactly on the last key is not wrapped. With Loop on [0, 1], time 1 gives the last
    // key's value, while time 2 wraps to 0 and gives the first key's. A NaN time fails both
    // comparisons and ends up at the last key's value.
    if (time < start)
        time = Wrap(time, start, end, _preWrap);
    else if (time > end)
        time = Wrap(time, start, end, _postWrap);
    return EvaluateInRange(time);
}

float AnimationCurve::EvaluateInRange(float time) const {
    // First key strictly after `time`; the segment is [it - 1, it].
    auto it = std::upper_bound(_keys.begin(), _keys.end(), time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    if (it == _keys.begin())
        return _keys.front().value;
    // This is the normal path for a time on the last key, as no key lies after it.
    if (it == _keys.end())
        return _keys.back().value;
    const Keyframe& a = *(it - 1);
    const Keyframe& b = *it;
    const float dt = b.time - a.time;
    if (dt <= 0.0f)
        return b.value;
    // Handled before the polynomial, where an infinite tangent times a zero weight would give NaN.
    // The step ends at b.time, because from there the search picks the next segment.
    if (std::isinf(a.outTangent) || std::isinf(b.inTangent))
        return a.value;
    // s runs from 0 to 1 across the segment, so the tangents, which are slopes over time, are
    // multiplied by dt. On the line from (0, 0) to (2, 4), time 0.5 gives s = 0.25 and terms
    // 0.5625 + 0.625 - 0.1875 = 1.
    const float s = (time - a.time) / dt;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

AnimationCurve AnimationCurve::FromJson(const nlohmann::json& json, const AnimationCurve& fallback,
                                        std::string_view context) {
    // The library's own exceptions, for a missing field or a wrong type, take the same way out as
    // the ones thrown here.
    try {
        if (!json.is_object())
            throw std::invalid_argument("expected an object");
        const auto& keysJson = json.at("keys");
        if (!keysJson.is_array())
            throw std::invalid_argument("\"keys\" is not an array");
        std::vector<Keyframe> keys;
        keys.reserve(keysJson.size());
        for (const auto& k : keysJson) {
            if (!k.is_object())
                throw std::invalid_argument("a key is not an object");
            Keyframe key;
            key.time = k.at("time").get<float>();
            key.value = k.at("value").get<float>();
            key.inTangent = ReadTangent(k, "inTangent");
            key.outTangent = ReadTangent(k, "outTangent");
            if (!IsValid(key))
                throw std::invalid_argument("a key is not finite");
            keys.push_back(key);
        }
        CurveWrap pre = CurveWrap::Clamp;
        CurveWrap post = CurveWrap::Clamp;
        // Each field name is paired with the variable it sets. An absent field leaves Clamp in
        // place.
        for (auto [field, target] : {std::pair{"preWrap", &pre}, std::pair{"postWrap", &post}}) {
            auto it = json.find(field);
            if (it == json.end())
                continue;
            auto mode = WrapFromName(it->get<std::string>());
            if (!mode)
                throw std::invalid_argument(std::string("unknown ") + field + " \"" + it->get<std::string>() +
                                            "\"");
            *target = *mode;
        }
        // The constructor sorts, so the keys may come in any order. An empty array is accepted and
        // gives a curve that evaluates to 0, not the fallback.
        return AnimationCurve(std::move(keys), pre, post);
    } catch (const std::exception& e) {
        Log::Warning("bad " + std::string(context) + " JSON (" + e.what() + "); using the default curve");
        return fallback;
    }
}

AnimationCurve AnimationCurve::FromJsonText(std::string_view text, const AnimationCurve& fallback,
                                            std::string_view context) {
    // The false argument turns parse exceptions off; a syntax error comes back as a discarded
    // value, which is tested next.
    nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded()) {
        Log::Warning("bad " + std::string(context) + " JSON (not JSON); using the default curve");
        return fallback;
    }
    return FromJson(json, fallback, context);
}

AnimationCurve AnimationCurve::FromJson(const nlohmann::json& json) {
    return FromJson(json, Linear(0, 0, 1, 1));
}

AnimationCurve AnimationCurve::FromJsonText(std::string_view text) {
    return FromJsonText(text, Linear(0, 0, 1, 1));
}

nlohmann::json AnimationCurve::ToJson() const {
    nlohmann::json keys = nlohmann::json::array();
    for (const auto& k : _keys) {
        // Tangents go through WriteTangent, so stepped keys are written as text that ReadTangent
        // understands.
        keys.push_back({{"time", k.time},
                        {"value", k.value},
                        {"inTangent", WriteTangent(k.inTangent)},
                        {"outTangent", WriteTangent(k.outTangent)}});
    }
    return {{"keys", keys}, {"preWrap", CurveWrapName(_preWrap)}, {"postWrap", CurveWrapName(_postWrap)}};
}

void to_json(nlohmann::json& json, const AnimationCurve& curve) {
    json = curve.ToJson();
}

void from_json(const nlohmann::json& json, AnimationCurve& curve) {
    // Bad data replaces the curve with the default straight line; its former keys are not kept.
    curve = AnimationCurve::FromJson(json);
}

} // namespace engine
