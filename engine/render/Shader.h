#pragma once
// A linked GL program from GLSL sources written in the common subset of GLSL 3.30 core and
// GLSL ES 3.00: the version line (and the ES precision line) are prepended here, so one source
// serves the desktop build and a phone port.
#include <string>
#include <string_view>
#include <unordered_map>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {

class Shader {
  public:
    Shader() = default;
    // Needs a current GL context. A compile or link failure logs the driver's message once and
    // leaves the shader invalid (draws using it are skipped).
    Shader(std::string_view name, std::string_view vertexBody, std::string_view fragmentBody);
    ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;
    Shader(Shader&& other) noexcept;
    Shader& operator=(Shader&& other) noexcept;

    bool Valid() const { return _program != 0; }
    void Use() const;
    int Location(const char* uniform);
    void Set(const char* uniform, int value);
    void Set(const char* uniform, float value);
    void Set(const char* uniform, const glm::vec2& value);
    void Set(const char* uniform, const glm::vec3& value);
    void Set(const char* uniform, const glm::vec4& value);
    void Set(const char* uniform, const glm::mat4& value);

    // The prefix added to every stage (exposed for tests that compile by hand).
    static std::string Prefix();

  private:
    void Release();
    unsigned _program = 0;
    unsigned long long _context = 0;
    std::unordered_map<std::string, int> _locations;
};

} // namespace engine
