#pragma once
// Shared fixture for tween tests: a manager driven with explicit frame times and an event
// log that callbacks append to.
#include "engine/tween/TweenManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine::testing {

struct TweenProbe {
    TweenManager manager;
    std::vector<std::string> log;
    float a = 0, b = 0; // values for table-driven scripts to tween

    // n frames of dt seconds (scaled and unscaled alike unless told).
    void Frames(int n, float dt, UpdateType type = UpdateType::Normal) {
        for (int i = 0; i < n; ++i)
            manager.Update(type, dt, dt);
    }
    void Frame(float scaledDt, float unscaledDt) { manager.Update(UpdateType::Normal, scaledDt, unscaledDt); }

    TweenCallback Record(std::string what) {
        return [this, what = std::move(what)] { log.push_back(what); };
    }
    // Records every callback of `tween` under `name`.
    void RecordAll(Tween& tween, const std::string& name) {
        tween.OnStart(Record(name + ".start"))
            .OnPlay(Record(name + ".play"))
            .OnStepComplete(Record(name + ".step"))
            .OnComplete(Record(name + ".complete"))
            .OnKill(Record(name + ".kill"));
    }

    // A float tween on `value`, linear so positions are easy to check.
    Tween Linear(float& value, float end, float seconds) {
        return manager.To([&value] { return value; }, [&value](float v) { value = v; }, end, seconds)
            .SetEase(Ease::Linear);
    }
};

} // namespace engine::testing
