/*
 * Reads clips and animator controllers from JSON, checks them strictly and keeps them by name.
 * LoadFromFile passes the file's text to LoadFromJson, which runs each list entry through
 * ParseClip or ParseController. The small readers throw BadData with the path of the offending
 * value, and the loader catches it per entry, so one bad entry does not cost the others. Names
 * inside a controller are resolved while it is parsed: clips to pointers, states and parameters to
 * indices. Clips therefore have to be in the library before the controllers that use them.
 */
#include "engine/anim/AnimationLibrary.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace engine {
namespace {

using json = nlohmann::json;

// Thrown by the parsing helpers with a message that already names the place, and caught for each
// entry in LoadFromJson.
struct BadData : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The check comes first because reading an absent key of a const json object is undefined. The
// result refers into the document and lives only as long as it does.
const json& Need(const json& object, const char* key, const std::string& where) {
    if (!object.is_object() || !object.contains(key))
        throw BadData(where + ": missing \"" + key + "\"");
    return object[key];
}

// Integers and fractions both pass; a quoted "1.5" or a true is refused, not converted.
float Number(const json& v, const std::string& where) {
    if (!v.is_number())
        throw BadData(where + ": expected a number");
    const double d = v.get<double>();
    if (!std::isfinite(d))
        throw BadData(where + ": not a finite number");
    return static_cast<float>(d);
}

// The fallback is for an absent key only. A key that is present with a wrong value, null included,
// is still an error.
float NumberOr(const json& object, const char* key, float fallback, const std::string& where) {
    return object.contains(key) ? Number(object[key], where + "." + key) : fallback;
}

std::string Text(const json& v, const std::string& where) {
    if (!v.is_string() || v.get_ref<const std::string&>().empty())
        throw BadData(where + ": expected a non-empty text");
    return v.get<std::string>();
}

// Strict like the numbers: 0 and 1 do not count as false and true.
bool Flag(const json& object, const char* key, bool fallback, const std::string& where) {
    if (!object.contains(key))
        return fallback;
    if (!object[key].is_boolean())
        throw BadData(where + "." + key + ": expected true or false");
    return object[key].get<bool>();
}

// [time, x, y, z] rows; rotations are Euler degrees in the transform's convention.
template <typename Key, typename Make>
std::vector<Key> Keys(const json& rows, float length, const std::string& where, Make make) {
    // An empty list is refused because an empty key vector already means that the channel is not
    // animated.
    if (!rows.is_array() || rows.empty())
        throw BadData(where + ": expected a list of [time, x, y, z] keys");
    std::vector<Key> keys;
    for (size_t i = 0; i < rows.size(); ++i) {
        const std::string at = where + "[" + std::to_string(i) + "]";
        const json& row = rows[i];
        if (!row.is_array() || row.size() != 4)
            throw BadData(at + ": expected [time, x, y, z]");
        const float t = Number(row[0], at);
        // The small margin forgives rounding in written times: 1.00005 passes in a 1 second clip,
        // 1.001 does not. The time is kept as written, so a key may lie a hair past the end.
        if (t < 0.0f || t > length + 1e-4f)
            throw BadData(at + ": time outside the clip");
        keys.push_back(make(t, glm::vec3(Number(row[1], at), Number(row[2], at), Number(row[3], at))));
    }
    return keys;
}

AnimationClipPtr ParseClip(const json& j, const std::string& where) {
    AnimationClipDef def;
    def.name = Text(Need(j, "name", where), where + ".name");
    // From here on messages carry the name as well as the index, as in: clips[3] "run".length.
    const std::string at = where + " \"" + def.name + "\"";
    def.length = Number(Need(j, "length", at), at + ".length");
    // Checked here because the AnimationClip constructor would quietly replace such a length with
    // 1 second.
    if (!(def.length > 0.0f))
        throw BadData(at + ".length: must be above 0");
    def.loop = Flag(j, "loop", false, at);
    if (j.contains("interpolation")) {
        const std::string mode = Text(j["interpolation"], at + ".interpolation");
        if (mode == "linear")
            def.interpolation = KeyInterpolation::Linear;
        else if (mode != "smooth")
            throw BadData(at + ".interpolation: \"smooth\" or \"linear\"");
    }
    if (j.contains("tracks")) {
        if (!j["tracks"].is_object())
            throw BadData(at + ".tracks: expected an object of joint names");
        // Joint names are not checked, as no figure is known at this point. A joint that a pose
        // lacks is skipped when the clip is sampled.
        for (const auto& [joint, channels] : j["tracks"].items()) {
            const std::string tat = at + ".tracks." + joint;
            JointTrack track{.joint = joint};
            if (channels.contains("rot"))
                track.rotations =
                    Keys<RotationKey>(channels["rot"], def.length, tat + ".rot", [](float t, glm::vec3 e) {
                        // Converted once while loading, so that sampling blends quaternions and
                        // never handles Euler angles.
                        return RotationKey{t, Transform::FromEulerDegrees(e)};
                    });
            if (channels.contains("pos"))
                track.positions =
                    Keys<PositionKey>(channels["pos"], def.length, tat + ".pos", [](float t, glm::vec3 p) {
                        return PositionKey{t, p};
                    });
            // Also catches a joint whose value is not an object, because contains then finds
            // neither channel.
            if (track.rotations.empty() && track.positions.empty())
                throw BadData(tat + ": needs \"rot\" or \"pos\" keys");
            def.tracks.push_back(std::move(track));
        }
    }
    if (j.contains("events")) {
        if (!j["events"].is_array())
            throw BadData(at + ".events: expected a list");
        for (size_t i = 0; i < j["events"].size(); ++i) {
            const json& e = j["events"][i];
            const std::string eat = at + ".events[" + std::to_string(i) + "]";
            AnimationEvent event;
            event.time = Number(Need(e, "time", eat), eat + ".time");
            if (event.time < 0.0f || event.time > def.length + 1e-4f)
                throw BadData(eat + ".time: outside the clip");
            event.name = Text(Need(e, "name", eat), eat + ".name");
            // Read without Text because an empty string is allowed here. A value of another type
            // throws from inside the expression.
            if (e.contains("text"))
                event.text = e["text"].is_string() ? e["text"].get<std::string>()
                                                   : throw BadData(eat + ".text: expected a text");
            event.number = NumberOr(e, "number", 0.0f, eat);
            // Read as a number and cut toward zero, so 2.9 becomes 2.
            event.integer = static_cast<int>(NumberOr(e, "integer", 0.0f, eat));
            def.events.push_back(std::move(event));
        }
    }
    // Keys and events may stand in any order in the data; the constructor sorts them.
    return std::make_shared<const AnimationClip>(std::move(def));
}

AnimatorParameterType ParameterType(const std::string& type, const std::string& where) {
    if (type == "trigger")
        return AnimatorParameterType::Trigger;
    if (type == "int")
        return AnimatorParameterType::Int;
    if (type == "float")
        return AnimatorParameterType::Float;
    if (type == "bool")
        return AnimatorParameterType::Bool;
    throw BadData(where + ": type is one of trigger, int, float, bool");
}

// Turns a parameter name into its index in def.parameters, so the parameters must all be parsed
// before the first condition.
AnimatorCondition ParseCondition(const json& c, const AnimatorControllerDef& def, const std::string& where) {
    const std::string name = Text(Need(c, "param", where), where + ".param");
    int index = -1;
    // The scan does not stop at a match, so among parameters of the same name the last one is
    // used.
    for (size_t i = 0; i < def.parameters.size(); ++i)
        if (def.parameters[i].name == name)
            index = static_cast<int>(i);
    if (index < 0)
        throw BadData(where + ": no parameter \"" + name + "\"");
    const AnimatorParameterType type = def.parameters[index].type;
    // A trigger or bool condition may leave out op and then means "is set". For an int or float
    // the default "true" fits no branch below, so op is required there.
    const std::string op = c.contains("op") ? Text(c["op"], where + ".op") : "true";
    AnimatorCondition out{.parameter = index};
    // What each type accepts: trigger only "true"; bool "true" and "false"; float ">" and "<"; int
    // those two and also "==" and "!=".
    const bool flag = type == AnimatorParameterType::Trigger || type == AnimatorParameterType::Bool;
    if (flag && op == "true")
        out.mode = ConditionMode::If;
    else if (type == AnimatorParameterType::Bool && op == "false")
        out.mode = ConditionMode::IfNot;
    else if (!flag && (op == ">" || op == "<"))
        out.mode = op == ">" ? ConditionMode::Greater : ConditionMode::Less;
    else if (type == AnimatorParameterType::Int && (op == "==" || op == "!="))
        out.mode = op == "==" ? ConditionMode::Equals : ConditionMode::NotEqual;
    else
        throw BadData(where + ": operator \"" + op + "\" does not fit the parameter's type");
    // Only numeric conditions compare against something; a value given with a trigger or bool is
    // not read.
    if (!flag)
        out.threshold = Number(Need(c, "value", where), where + ".value");
    return out;
}

// Order matters: conditions look up parameters and transitions look up states, so both lists are
// filled before the transitions are read. Any error throws away the whole controller, not just the
// part at fault.
AnimatorControllerPtr ParseController(const json& j, const AnimationLibrary& library,
                                      const std::string& where) {
    AnimatorControllerDef def;
    def.name = Text(Need(j, "name", where), where + ".name");
    const std::string at = where + " \"" + def.name + "\"";
    if (j.contains("parameters")) {
        if (!j["parameters"].is_array())
            throw BadData(at + ".parameters: expected a list");
        for (size_t i = 0; i < j["parameters"].size(); ++i) {
            const json& p = j["parameters"][i];
            const std::string pat = at + ".parameters[" + std::to_string(i) + "]";
            AnimatorParameter param;
            param.name = Text(Need(p, "name", pat), pat + ".name");
            param.type = ParameterType(Text(Need(p, "type", pat), pat + ".type"), pat + ".type");
            if (p.contains("default")) {
                const json& d = p["default"];
                // Defaults of every type are held as a float: true becomes 1 and false 0, whatever
                // type the parameter has.
                param.defaultValue =
                    d.is_boolean() ? (d.get<bool>() ? 1.0f : 0.0f) : Number(d, pat + ".default");
                // Rounds to the nearest whole number, halves away from zero: 2.5 becomes 3.
                if (param.type == AnimatorParameterType::Int)
                    param.defaultValue = std::round(param.defaultValue);
            }
            def.parameters.push_back(std::move(param));
        }
    }
    const json& states = Need(j, "states", at);
    if (!states.is_array() || states.empty())
        throw BadData(at + ".states: expected a non-empty list");
    for (size_t i = 0; i < states.size(); ++i) {
        const json& s = states[i];
        const std::string sat = at + ".states[" + std::to_string(i) + "]";
        AnimatorState state;
        state.name = Text(Need(s, "name", sat), sat + ".name");
        // The clip is optional, but one that is named must already be in the library, from this
        // document or an earlier load.
        if (s.contains("clip")) {
            const std::string clip = Text(s["clip"], sat + ".clip");
            state.clip = library.FindClip(clip);
            if (!state.clip)
                throw BadData(sat + ": no clip \"" + clip + "\"");
        }
        state.speed = NumberOr(s, "speed", 1.0f, sat);
        // Zero is accepted; only negative speeds are refused.
        if (state.speed < 0.0f)
            throw BadData(sat + ".speed: must not be negative");
        def.states.push_back(std::move(state));
    }
    // Returns the position in def.states, which is the order in the data, and the first match if a
    // name repeats. Call it only once the states are complete.
    auto stateIndex = [&](const std::string& name, const std::string& where2) {
        for (size_t i = 0; i < def.states.size(); ++i)
            if (def.states[i].name == name)
                return static_cast<int>(i);
        throw BadData(where2 + ": no state \"" + name + "\"");
    };
    // Without "default" the first state is used; index 0 exists because an empty list was refused
    // above.
    def.defaultState =
        j.contains("default") ? stateIndex(Text(j["default"], at + ".default"), at + ".default") : 0;
    if (j.contains("transitions")) {
        if (!j["transitions"].is_array())
            throw BadData(at + ".transitions: expected a list");
        for (size_t i = 0; i < j["transitions"].size(); ++i) {
            const json& t = j["transitions"][i];
            const std::string tat = at + ".transitions[" + std::to_string(i) + "]";
            AnimatorTransition tr;
            const std::string from = Text(Need(t, "from", tat), tat + ".from");
            // "Any" is a reserved word here, so a state with that name can be the target of a
            // transition but not its source.
            tr.from = from == "Any" ? AnimatorTransition::ANY_STATE : stateIndex(from, tat + ".from");
            tr.to = stateIndex(Text(Need(t, "to", tat), tat + ".to"), tat + ".to");
            if (t.contains("conditions")) {
                if (!t["conditions"].is_array())
                    throw BadData(tat + ".conditions: expected a list");
                for (size_t k = 0; k < t["conditions"].size(); ++k)
                    tr.conditions.push_back(ParseCondition(t["conditions"][k], def,
                                                           tat + ".conditions[" + std::to_string(k) + "]"));
            }
            // The presence of the key sets the flag, not its value: an exitTime of 0 still counts,
            // and the 1 filled in below for an absent one does not.
            tr.hasExitTime = t.contains("exitTime");
            tr.exitTime = NumberOr(t, "exitTime", 1.0f, tat);
            tr.duration = NumberOr(t, "duration", 0.0f, tat);
            tr.offset = NumberOr(t, "offset", 0.0f, tat);
            tr.canTransitionToSelf = Flag(t, "canTransitionToSelf", true, tat);
            if (tr.exitTime < 0.0f || tr.duration < 0.0f || tr.offset < 0.0f)
                throw BadData(tat + ": exitTime, duration and offset must not be negative");
            // With neither, nothing would say when the transition is due.
            if (tr.conditions.empty() && !tr.hasExitTime)
                throw BadData(tat + ": needs conditions or an exitTime");
            if (tr.from == AnimatorTransition::ANY_STATE && tr.hasExitTime)
                throw BadData(tat + ": an Any transition cannot have an exitTime");
            def.transitions.push_back(std::move(tr));
        }
    }
    return std::make_shared<const AnimatorController>(std::move(def));
}

} // namespace

// False means that something was left out, not that nothing was loaded: the entries that parsed
// stay in the library. A document with neither section loads nothing and still returns true.
bool AnimationLibrary::LoadFromJson(std::string_view text, std::string_view source) {
    std::vector<std::string> problems;
    // The last argument turns parse exceptions off, so broken text comes back as a discarded
    // value, tested next.
    const json doc = json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Log::Error("Animation data " + std::string(source) + ": not a JSON object; nothing loaded");
        return false;
    }
    // Clips first, so controllers later in the same document can use them.
    for (const char* section : {"clips", "controllers"}) {
        if (!doc.contains(section))
            continue;
        const json& list = doc[section];
        if (!list.is_array()) {
            problems.push_back(std::string(section) + ": expected a list");
            continue;
        }
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string where = std::string(section) + "[" + std::to_string(i) + "]";
            // The try sits inside the loop so that a failure drops this entry alone and the next
            // one is still read.
            try {
                // The second letter is enough to tell "clips" from "controllers".
                if (section[0] == 'c' && section[1] == 'l')
                    AddClip(ParseClip(list[i], where));
                else
                    AddController(ParseController(list[i], *this, where));
            } catch (const std::exception& e) { // BadData, or a JSON type error on a malformed value
                problems.push_back(e.what());
            }
        }
    }
    if (problems.empty())
        return true;
    // Only the first problem is spelled out and the others are counted, which keeps a badly broken
    // file to one log line.
    std::string line = "Animation data " + std::string(source) + ": " + problems.front() + "; left out";
    if (problems.size() > 1)
        line += " (and " + std::to_string(problems.size() - 1) + " more problems)";
    Log::Error(line);
    return false;
}

bool AnimationLibrary::LoadFromFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error("Animation data " + path + ": cannot be read; nothing loaded");
        return false;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    // The path doubles as the source name in messages. An empty file ends up as the "not a JSON
    // object" error.
    return LoadFromJson(buffer.str(), path);
}

// A null clip is ignored, and a clip with a known name replaces the old one. Controllers parsed
// earlier keep the clip they found then.
void AnimationLibrary::AddClip(AnimationClipPtr clip) {
    if (clip)
        _clips[clip->Name()] = std::move(clip);
}

void AnimationLibrary::AddController(AnimatorControllerPtr controller) {
    if (controller)
        _controllers[controller->Name()] = std::move(controller);
}

// Returns null without logging when the name is unknown; ParseController turns that into an error
// of its own.
AnimationClipPtr AnimationLibrary::FindClip(std::string_view name) const {
    const auto it = _clips.find(name);
    return it == _clips.end() ? nullptr : it->second;
}

// Unlike FindClip, an unknown name is logged and answered with the bind-pose controller, so the
// caller cannot tell a miss by testing for null.
AnimatorControllerPtr AnimationLibrary::FindController(std::string_view name) const {
    const auto it = _controllers.find(name);
    if (it != _controllers.end())
        return it->second;
    Log::Warning("Animation: no controller \"" + std::string(name) + "\"; the figure keeps its bind pose");
    return AnimatorController::BindPoseOnly();
}

} // namespace engine
