#pragma once
// A per-player pool of balls. It never destroys objects and has no upper bound: the first
// request always instantiates, later ones reuse the oldest idle object when there is one.
// Objects destroyed with the level are simply lost to it (handles expire).
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/Runtime.h"
#include "game/core/Singleton.h"

#include <deque>
#include <functional>

namespace game {

template <typename T>
class ObjectPool {
public:
    // parentProvider names the object new instances go under (the level manager's object).
    ObjectPool(const engine::ObjectTemplate* objectPrefab, std::function<engine::GameObject*()> parentProvider)
        : _objectPrefab(objectPrefab), _parentProvider(std::move(parentProvider)) {}

    T* GetObject() {
        if (!IsPoolEmpty() && IsThereEnoughObjectToCountPool())
            if (T* pooled = GetObjectFromPool()) return pooled;
        _freeObjectCount += 1;
        return SpawnObject();
    }

    T* SpawnObject() {
        engine::Runtime* runtime = engine::Runtime::Current();
        if (!runtime || !_objectPrefab) return nullptr;
        engine::GameObject& object = runtime->GetScene().Instantiate(*_objectPrefab, _parentProvider());
        object.GetTransform().SetPosition(glm::vec3(0.0f));
        object.GetTransform().SetRotation(glm::quat(1, 0, 0, 0));
        return object.GetComponent<T>();
    }

    // Oldest first; an element destroyed with a level is skipped.
    T* GetObjectFromPool() {
        while (!Pool.empty()) {
            engine::Ref<T> ref = Pool.front();
            Pool.pop_front();
            if (T* alive = ref.Get()) return alive;
        }
        return nullptr;
    }

    bool IsThereEnoughObjectToCountPool() const { return _thresholdToAddPool < _freeObjectCount; }
    bool IsPoolEmpty() const { return Pool.empty(); }
    void AddObjectToPoolFromOutside(T* object) { AddObjectToPool(object); }
    void AddObjectToPool(T* object) { Pool.push_back(engine::Ref<T>(object)); }
    int FreeObjectCount() const { return _freeObjectCount; }

    std::deque<engine::Ref<T>> Pool;

private:
    const int _thresholdToAddPool = 0;
    const engine::ObjectTemplate* _objectPrefab;
    std::function<engine::GameObject*()> _parentProvider;
    int _freeObjectCount = 0;
};

} // namespace game
