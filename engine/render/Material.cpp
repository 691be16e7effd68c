/*
 * Stores a material's properties in three maps, one per value type, keyed by name. Each access
 * passes through Canonical first, so both spellings of a property reach the same entry. The
 * property setters bump the version that draw code compares, while reads of unknown names return a
 * default and insert nothing.
 */
#include "engine/render/Material.h"

namespace engine {

Material::Material(std::string name, ShaderKind shader) : _name(std::move(name)), _shader(shader) {
    _colours["_Color"] = glm::vec4(1.0f);
    // Seeded black because GetColor returns white for a missing entry, which would make a new
    // material emit.
    _colours["_EmissionColor"] = glm::vec4(0, 0, 0, 1);
    _floats["_Smoothness"] = 0.3f;
    _floats["_Metallic"] = 0.0f;
    _floats["_Cutoff"] = 0.5f;
}

std::shared_ptr<Material> Material::Clone() const {
    // The copy constructor duplicates the maps, so later property changes on either material stay
    // separate.
    auto copy = std::make_shared<Material>(*this);
    copy->_name = _name + " (Instance)";
    copy->_version = 1;
    return copy;
}

// Folds aliases into the stored key; other names pass through unchanged. "_BaseMap" becomes
// "_MainTex", for example.
std::string Material::Canonical(std::string_view property) {
    if (property == "_BaseColor")
        return "_Color";
    if (property == "_BaseMap")
        return "_MainTex";
    if (property == "_Glossiness")
        return "_Smoothness";
    return std::string(property);
}

void Material::SetColor(std::string_view property, const glm::vec4& colour) {
    _colours[Canonical(property)] = colour;
    ++_version;
}

glm::vec4 Material::GetColor(std::string_view property) const {
    auto it = _colours.find(Canonical(property));
    return it == _colours.end() ? glm::vec4(1.0f) : it->second;
}

void Material::SetFloat(std::string_view property, float value) {
    _floats[Canonical(property)] = value;
    ++_version;
}

float Material::GetFloat(std::string_view property) const {
    auto it = _floats.find(Canonical(property));
    return it == _floats.end() ? 0.0f : it->second;
}

void Material::SetTexture(std::string_view property, std::shared_ptr<const Texture> texture) {
    _textures[Canonical(property)] = std::move(texture);
    ++_version;
}

void Material::SetBorrowedTexture(std::string_view property, const Texture& texture) {
    // An aliasing pointer that owns nothing.
    SetTexture(property, std::shared_ptr<const Texture>(std::shared_ptr<const void>(), &texture));
}

std::shared_ptr<const Texture> Material::GetTexture(std::string_view property) const {
    auto it = _textures.find(Canonical(property));
    return it == _textures.end() ? nullptr : it->second;
}

// A texture entry set to null still counts as present.
bool Material::HasProperty(std::string_view property) const {
    const std::string key = Canonical(property);
    return _colours.count(key) || _floats.count(key) || _textures.count(key);
}

} // namespace engine
