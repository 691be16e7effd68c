#pragma once
// The runtime context: time, scene, input, random numbers, templates, routines and the
// subsystems, and the frame loop that both drivers (window and headless) call.
#include "engine/core/Event.h"
#include "engine/core/Input.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/Random.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/RuntimeSystem.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/UiRaycast.h"

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

struct RuntimeConfig {
    uint64_t seed = 0x5eedULL;
    bool headless = true;
};

class Runtime {
public:
    explicit Runtime(RuntimeConfig config = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    Time& GetTime() { return _time; }
    const Time& GetTime() const { return _time; }
    Scene& GetScene() { return *_scene; }
    Input& GetInput() { return _input; }
    Screen& GetScreen() { return _screen; }
    Random& GetRandom() { return _random; }
    TemplateRegistry& GetTemplates() { return _templates; }
    RoutineScheduler& GetRoutines() { return _routines; }
    MainThreadQueue& GetMainThreadQueue() { return _mainThreadQueue; }
    const RuntimeConfig& Config() const { return _config; }
    bool IsHeadless() const { return _config.headless; }

    // The runtime of this thread: the most recently created one still alive. Components reach
    // their own through Component::GetRuntime(); this is for the static lookups a game names
    // (scene singletons, static helpers) that have no component to ask.
    static Runtime* Current();

    // Outside things the game reaches through its runtime (the preference store, remote
    // values, haptics...), one per type, owned elsewhere and outliving the scene.
    template <typename T>
    void SetService(T* service) {
        _services[ServiceKey<T>()] = service;
    }
    template <typename T>
    T* GetService() const {
        auto it = _services.find(ServiceKey<T>());
        return it == _services.end() ? nullptr : static_cast<T*>(it->second);
    }

    IUiRaycaster* GetUiRaycaster() const { return _uiRaycaster; }
    void SetUiRaycaster(IUiRaycaster* raycaster) { _uiRaycaster = raycaster; }

    template <typename T, typename... Args>
    T& AddSystem(Args&&... args) {
        auto system = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *system;
        _systems.push_back(std::move(system));
        return ref;
    }
    // Systems are only ever added, so a count that did not change means no new system.
    size_t SystemCount() const { return _systems.size(); }
    template <typename T>
    T* GetSystem() const {
        for (const auto& s : _systems)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }

    // One frame: deltaSeconds of frame time (capped by the maximum delta time, then scaled)
    // and realSeconds of wall time that passed (the headless driver passes the same value).
    void Frame(float deltaSeconds, float realSeconds);

    // Runs at the start of every frame, after the drivers fed the input and before time
    // advances: bots and scripted tests press and release the pointer here.
    void SetFrameStartHook(std::function<void(Runtime&)> hook) { _frameStartHook = std::move(hook); }

    // The system's low-memory warning (the window driver raises it); listeners free what
    // they can, typically through UnloadUnusedAssets.
    Event<>& LowMemoryWarning() { return _lowMemoryWarning; }
    // Every system drops the caches it can rebuild (RuntimeSystem::UnloadUnusedAssets).
    void UnloadUnusedAssets() {
        for (auto& system : _systems) system->UnloadUnusedAssets();
    }

    // Asks the driver to stop after the current frame.
    void RequestQuit() { _quitRequested = true; }
    bool QuitRequested() const { return _quitRequested; }

private:
    void FixedSteps();

    // One address per type; unlike typeid it needs no complete type.
    template <typename T>
    static const void* ServiceKey() {
        static const char key = 0;
        return &key;
    }
    std::unordered_map<const void*, void*> _services;

    RuntimeConfig _config;
    Time _time;
    Input _input;
    Screen _screen;
    Random _random;
    TemplateRegistry _templates;
    MainThreadQueue _mainThreadQueue;
    IUiRaycaster* _uiRaycaster = nullptr;
    std::vector<std::unique_ptr<RuntimeSystem>> _systems; // outlive the scene's components
    RoutineScheduler _routines{_time};
    std::unique_ptr<Scene> _scene;
    std::function<void(Runtime&)> _frameStartHook;
    Event<> _lowMemoryWarning;
    bool _quitRequested = false;
};

// Fixed frame times and deterministic seeds, for tests, bots and benchmarks.
class HeadlessDriver {
public:
    explicit HeadlessDriver(Runtime& runtime, float frameSeconds = 1.0f / 60.0f)
        : _runtime(runtime), _frameSeconds(frameSeconds) {}

    void Step() {
        _runtime.GetInput().BeginFrame();
        _runtime.Frame(_frameSeconds, _frameSeconds);
    }
    void RunFrames(long long frames) {
        for (long long i = 0; i < frames && !_runtime.QuitRequested(); ++i) Step();
    }
    // Runs until the condition holds (checked after each frame); false when maxFrames ran out.
    template <typename F>
    bool RunUntil(F&& condition, long long maxFrames) {
        for (long long i = 0; i < maxFrames && !_runtime.QuitRequested(); ++i) {
            Step();
            if (condition()) return true;
        }
        return false;
    }
    float FrameSeconds() const { return _frameSeconds; }

private:
    Runtime& _runtime;
    float _frameSeconds;
};

} // namespace engine
