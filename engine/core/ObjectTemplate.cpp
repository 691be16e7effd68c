/*
 * Stores object templates by name; a copy of the name becomes the key before the template itself
 * is moved in.
 */
#include "engine/core/ObjectTemplate.h"

namespace engine {

void TemplateRegistry::Register(ObjectTemplate objectTemplate) {
    std::string key = objectTemplate.name;
    _templates.insert_or_assign(std::move(key), std::move(objectTemplate));
}

const ObjectTemplate* TemplateRegistry::Find(std::string_view name) const {
    auto it = _templates.find(name);
    return it == _templates.end() ? nullptr : &it->second;
}

} // namespace engine
