#pragma once
// Scene singletons, one mechanism for both forms the game uses. Singleton<T>::Instance() finds
// the first active component of its type in the current runtime's scene on first use; the
// static `Instance` members (SceneInstance<T>) are set by their component when it wakes. Both
// keep a weak reference, so a destroyed singleton reads as missing, never as a dangling pointer.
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

std::string FullTypeName(const std::type_info& type);

// The current runtime's preference store, for the game's static helpers that have no component
// to ask; components use GetRuntime().GetService<engine::Preferences>().
engine::Preferences* CurrentPreferences();

template <typename T>
class Singleton : public engine::Behaviour {
public:
    static T* Instance() {
        if (T* cached = _instance.Get()) return cached;
        engine::Runtime* runtime = engine::Runtime::Current();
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

// The static `Instance` member of a component that registers itself (`Instance = this` when
// it wakes, `Instance = nullptr` when it goes), read like the pointer it stands for.
template <typename T>
class SceneInstance {
public:
    SceneInstance& operator=(T* instance) {
        _instance = instance ? engine::Ref<T>(instance) : engine::Ref<T>();
        return *this;
    }
    T* Get() const { return _instance.Get(); }
    operator T*() const { return Get(); }
    T* operator->() const { return Get(); }

private:
    engine::Ref<T> _instance;
};

} // namespace game
