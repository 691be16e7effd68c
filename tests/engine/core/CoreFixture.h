/*
 * Lets a test run a scene with no window and check the order and number of lifecycle calls.
 * Headless spawns probes, each probe appends entries such as "name.Update" to a log the test owns,
 * and IndexOf and CountOf query that log. Probes keep only a reference, so the log must outlive
 * them.
 */
#pragma once
// Headless runtime plus a probe component that records its lifecycle calls in a shared log.
#include "engine/core/Behaviour.h"
#include "engine/core/Runtime.h"

#include <functional>
#include <string>
#include <vector>

namespace coretest {

using Log = std::vector<std::string>;

class Probe : public engine::Behaviour {
public:
    Probe(Log& log, std::string name) : _log(log), _name(std::move(name)) {}
    void Awake() override { Record("Awake"); }
    void OnEnable() override { Record("OnEnable"); }
    void Start() override { Record("Start"); }
    void Update() override {
        // Recorded before the callback runs, so this entry precedes whatever the callback logs.
        Record("Update");
        if (onUpdate) onUpdate();
    }
    void FixedUpdate() override { Record("FixedUpdate"); }
    void LateUpdate() override { Record("LateUpdate"); }
    void OnDisable() override { Record("OnDisable"); }
    void OnDestroy() override { Record("OnDestroy"); }

    std::function<void()> onUpdate;
    void SetIdle(bool idle) { SetUpdateIdle(idle); }

private:
    void Record(const char* what) { _log.push_back(_name + "." + what); }
    Log& _log;
    std::string _name;
};

struct Headless {
    // Must stay the first member, because driver and scene are initialised from it.
    engine::Runtime runtime{};
    engine::HeadlessDriver driver{runtime};
    engine::Scene& scene = runtime.GetScene();

    Probe& Spawn(Log& log, const std::string& name, bool active = true, engine::GameObject* parent = nullptr) {
        engine::Scene::BuildScope scope(scene);
        auto& go = scene.CreateGameObject(name, parent);
        // Set before the probe is added, so an inactive probe never sees its object active.
        go.SetActive(active);
        return *go.AddComponent<Probe>(log, name);
    }
};

inline size_t IndexOf(const Log& log, const std::string& entry) {
    for (size_t i = 0; i < log.size(); ++i)
        if (log[i] == entry) return i;
    // A missing entry yields the log's size and so compares as later than any entry found; check
    // presence separately.
    return log.size();
}

inline size_t CountOf(const Log& log, const std::string& entry) {
    size_t n = 0;
    for (const auto& e : log) n += e == entry ? 1 : 0;
    return n;
}

} // namespace coretest
