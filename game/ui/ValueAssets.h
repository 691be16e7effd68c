#pragma once
// One-value data assets that the scene's data wires into components.
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace game {

template <typename T>
struct ValueVar {
    T Value{};
};

using BoolVar = ValueVar<bool>;
using IntVar = ValueVar<int>;
using FloatVar = ValueVar<float>;
using ColorVar = ValueVar<glm::vec4>;
using Vector3Var = ValueVar<glm::vec3>;

// The game manager's sprite table: sprites by name, as the settings buttons look them up.
struct SpriteSoBase {
    static inline SpriteSoBase* Instance = nullptr;
    std::vector<std::string> SpriteList;

    const std::string* GetSprite(const std::string& spriteName) const {
        for (const auto& s : SpriteList)
            if (s == spriteName) return &s;
        return nullptr;
    }
    void Add(const std::string& sprite) {
        if (!GetSprite(sprite)) SpriteList.push_back(sprite);
    }
};

} // namespace game
