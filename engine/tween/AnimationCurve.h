#pragma once
// Keyframed curve with in/out tangents, evaluated as cubic Hermite segments between keys
// (the editor-style curve the game's data assets hold). Outside the key range the wrap
// modes decide: Clamp holds the end value, Loop repeats, PingPong repeats mirrored.
//
// JSON form:
//   {"keys":[{"time":0,"value":0,"inTangent":0,"outTangent":0}, ...],
//    "preWrap":"Clamp","postWrap":"Clamp"}
// Bad data logs one line and gives the fallback curve.
#include <nlohmann/json_fwd.hpp>

#include <string_view>
#include <vector>

namespace engine {

enum class CurveWrap : int {
    Clamp = 0,    // hold the first/last key's value
    Loop = 1,     // repeat the key range
    PingPong = 2, // repeat the key range, every other repeat mirrored
};

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    // Slopes (value per second) arriving at and leaving the key. An infinite tangent makes
    // the segment a step that holds the left key's value.
    float inTangent = 0.0f;
    float outTangent = 0.0f;

    bool operator==(const Keyframe&) const = default;
};

class AnimationCurve {
  public:
    AnimationCurve() = default; // no keys: evaluates to 0 everywhere
    explicit AnimationCurve(std::vector<Keyframe> keys, CurveWrap preWrap = CurveWrap::Clamp,
                            CurveWrap postWrap = CurveWrap::Clamp);

    // Straight line through (t0, v0) and (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    // Flat tangents at both ends: a smooth S between the two keys.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    static AnimationCurve Constant(float t0, float t1, float value);

    float Evaluate(float time) const;

    const std::vector<Keyframe>& Keys() const { return _keys; }
    size_t Length() const { return _keys.size(); }
    // Inserts keeping the keys ordered by time; returns the new key's index.
    size_t AddKey(const Keyframe& key);
    void SetKeys(std::vector<Keyframe> keys);

    CurveWrap PreWrap() const { return _preWrap; }
    CurveWrap PostWrap() const { return _postWrap; }
    void SetPreWrap(CurveWrap mode) { _preWrap = mode; }
    void SetPostWrap(CurveWrap mode) { _postWrap = mode; }

    // Time of the first and last key (0 when empty).
    float StartTime() const { return _keys.empty() ? 0.0f : _keys.front().time; }
    float EndTime() const { return _keys.empty() ? 0.0f : _keys.back().time; }

    // Never throws: bad data logs one line naming `context` and returns `fallback`
    // (the straight line from (0, 0) to (1, 1) when not given).
    static AnimationCurve FromJson(const nlohmann::json& json, const AnimationCurve& fallback,
                                   std::string_view context = "curve");
    static AnimationCurve FromJson(const nlohmann::json& json);
    static AnimationCurve FromJsonText(std::string_view text, const AnimationCurve& fallback,
                                       std::string_view context = "curve");
    static AnimationCurve FromJsonText(std::string_view text);
    nlohmann::json ToJson() const;

    bool operator==(const AnimationCurve&) const = default;

  private:
    float EvaluateInRange(float time) const;

    std::vector<Keyframe> _keys; // ordered by time
    CurveWrap _preWrap = CurveWrap::Clamp;
    CurveWrap _postWrap = CurveWrap::Clamp;
};

std::string_view CurveWrapName(CurveWrap mode);

// nlohmann hooks, so data-asset structs can hold curves directly (same rules as FromJson).
void to_json(nlohmann::json& json, const AnimationCurve& curve);
void from_json(const nlohmann::json& json, AnimationCurve& curve);

} // namespace engine
