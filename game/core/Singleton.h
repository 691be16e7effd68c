#pragma once
// Scene singletons: found on first use as the first active component of their type and
// cached without being kept alive; a missing one is logged on every read.
#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

#include <cxxabi.h>
#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

namespace engine {
class Preferences;
}

namespace game {

// What the game's static accessors reach: the runtime whose scene the singletons search
// and the preference store. Set once by the app (and by each test's fixture).
class SceneContext {
public:
    static void Set(engine::Runtime* runtime) { s_runtime = runtime; }
    static engine::Runtime* Get() { return s_runtime; }
    static void SetPreferences(engine::Preferences* preferences) { s_preferences = preferences; }
    static engine::Preferences* Preferences() { return s_preferences; }

private:
    static inline engine::Runtime* s_runtime = nullptr;
    static inline engine::Preferences* s_preferences = nullptr;
};

std::string FullTypeName(const std::type_info& type);

template <typename T>
class Singleton : public engine::Behaviour {
public:
    static T* Instance() {
        if (T* cached = _instance.Get()) return cached;
        engine::Runtime* runtime = SceneContext::Get();
        T* found = runtime ? runtime->GetScene().template FindFirstObjectOfType<T>() : nullptr;
        if (!found) {
            // Objects going away at shutdown may look for singletons already gone.
            if (runtime && runtime->GetScene().IsTearingDown()) return nullptr;
            engine::Log::Error("An instance of " + FullTypeName(typeid(T)) +
                               " is needed in the scene, but there is none.");
            return nullptr;
        }
        _instance = engine::Ref<T>(found);
        return found;
    }

private:
    static inline engine::Ref<T> _instance;
};

} // namespace game
