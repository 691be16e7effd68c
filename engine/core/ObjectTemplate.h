#pragma once
// An object template is a registered builder: a function that assembles a GameObject tree
// (components, children, layout from data) under the root it is given. Scene::Instantiate
// runs it, then the lifecycle of everything it built.
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace engine {

class GameObject;

struct ObjectTemplate {
    std::string name;
    std::function<void(GameObject& root)> build;
};

class TemplateRegistry {
public:
    // A second registration under the same name replaces the first.
    void Register(ObjectTemplate objectTemplate);
    const ObjectTemplate* Find(std::string_view name) const;

private:
    std::map<std::string, ObjectTemplate, std::less<>> _templates;
};

} // namespace engine
