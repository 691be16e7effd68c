#pragma once
// A material: which shader, how it blends, and named properties (colours, floats, textures)
// as the game's code addresses them: "_Color", "_BaseColor", "_EmissionColor", "_MainTex"...
//
// Materials are shared by default (std::shared_ptr): changing a shared material changes
// every renderer that uses it. MeshRenderer::GetMaterial() makes a renderer-private copy on
// first use, as the game's engine does; Clone() makes a copy explicitly.
//
// "_Color" and "_BaseColor" name the same colour, as do "_MainTex" and "_BaseMap": the game
// was written against both pipelines' names.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <glm/vec4.hpp>

namespace engine {

class Texture;

enum class ShaderKind : int {
    Lit = 0,      // directional light, ambient, shadows, emission, fog
    Unlit = 1,    // colour * texture, fog
    Particle = 2, // colour * texture, no depth write (used by particles and trails)
};

enum class BlendMode : int {
    Opaque = 0,
    Cutout = 1,      // alpha below "_Cutoff" is discarded; writes depth
    Transparent = 2, // straight alpha, drawn after opaque objects, back to front
    Additive = 3,    // glows and sparks
};

enum class CullMode : int {
    Back = 0,
    Off = 1, // double-sided (the net, flags)
    Front = 2,
};

class Material {
  public:
    explicit Material(std::string name = "Material", ShaderKind shader = ShaderKind::Lit);
    Material(const Material&) = default;
    Material& operator=(const Material&) = default;

    // A copy named "<name> (Instance)" that shares nothing with this one but texture pointers.
    std::shared_ptr<Material> Clone() const;

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    ShaderKind Shader() const { return _shader; }
    void SetShader(ShaderKind shader) { _shader = shader; }
    BlendMode Blend() const { return _blend; }
    void SetBlend(BlendMode blend) { _blend = blend; }
    CullMode Cull() const { return _cull; }
    void SetCull(CullMode cull) { _cull = cull; }

    // Colours are straight-alpha RGBA 0..1. An unknown name reads as white (and is stored
    // when set, so game code may keep its own properties).
    void SetColor(std::string_view property, const glm::vec4& colour);
    glm::vec4 GetColor(std::string_view property) const;
    void SetColor(const glm::vec4& colour) { SetColor("_Color", colour); } // the main colour
    glm::vec4 Color() const { return GetColor("_Color"); }

    void SetFloat(std::string_view property, float value);
    float GetFloat(std::string_view property) const; // unknown: 0

    void SetTexture(std::string_view property, std::shared_ptr<const Texture> texture);
    std::shared_ptr<const Texture> GetTexture(std::string_view property) const; // unknown: null
    // A texture owned elsewhere (the sprite atlas, the glyph cache); it must outlive every
    // use of this material.
    void SetBorrowedTexture(std::string_view property, const Texture& texture);

    bool HasProperty(std::string_view property) const;

    // Emission is on when "_EmissionColor" is not black.
    glm::vec4 Emission() const { return GetColor("_EmissionColor"); }

    // Bumps on every change, so draw code can cache what it derived from the material.
    std::uint64_t Version() const { return _version; }

  private:
    static std::string Canonical(std::string_view property);

    std::string _name;
    ShaderKind _shader = ShaderKind::Lit;
    BlendMode _blend = BlendMode::Opaque;
    CullMode _cull = CullMode::Back;
    std::map<std::string, glm::vec4, std::less<>> _colours;
    std::map<std::string, float, std::less<>> _floats;
    std::map<std::string, std::shared_ptr<const Texture>, std::less<>> _textures;
    std::uint64_t _version = 1;
};

} // namespace engine
