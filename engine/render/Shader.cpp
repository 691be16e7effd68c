/*
 * Builds GL programs from a vertex and a fragment body, and sets their uniforms by name through a
 * location cache kept per program. The constructor compiles both stages, links them and stores the
 * program id only on success, so an id of 0 marks an invalid shader everywhere else. The id of the
 * context current at construction is kept beside it, and release deletes the program only under
 * that same context. Uniform writes go to whichever program GL has bound, so Use() must come
 * before Set().
 */
#include "engine/render/Shader.h"

#include <utility>
#include <vector>

#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Log.h"
#include "engine/render/GlContext.h"

namespace engine {
namespace {

// Returns 0 on failure, which GL never uses as a shader name, so the caller can test for it. The
// name serves only the log message.
unsigned Compile(std::string_view name, GLenum stage, std::string_view body) {
    const std::string source = Shader::Prefix() + std::string(body);
    const char* text = source.c_str();
    const GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // At least one zeroed byte, so the log reads as an empty string when the driver reports
        // length 0.
        std::vector<char> log(static_cast<std::size_t>(std::max(length, 1)));
        glGetShaderInfoLog(shader, length, nullptr, log.data());
        Log::Error(std::string("shader ") + std::string(name) +
                   (stage == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") +
                   " failed to compile: " + log.data());
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

std::string Shader::Prefix() {
    return "#version 330 core\n"
           "precision highp float;\n";
}

Shader::Shader(std::string_view name, std::string_view vertexBody, std::string_view fragmentBody) {
    const unsigned vs = Compile(name, GL_VERTEX_SHADER, vertexBody);
    // Compiled even if the vertex stage failed, so one run logs the errors of both.
    const unsigned fs = Compile(name, GL_FRAGMENT_SHADER, fragmentBody);
    if (vs == 0 || fs == 0) {
        if (vs)
            glDeleteShader(vs);
        if (fs)
            glDeleteShader(fs);
        return;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Attached stages are only flagged here; GL frees them together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> log(static_cast<std::size_t>(std::max(length, 1)));
        glGetProgramInfoLog(program, length, nullptr, log.data());
        Log::Error(std::string("shader ") + std::string(name) + " failed to link: " + log.data());
        glDeleteProgram(program);
        return;
    }
    _program = program;
    _context = GlContext::CurrentId();
}

Shader::~Shader() {
    Release();
}

// The source is left with program 0, so its destructor deletes nothing.
Shader::Shader(Shader&& other) noexcept
    : _program(std::exchange(other._program, 0)), _context(other._context),
      _locations(std::move(other._locations)) {}

Shader& Shader::operator=(Shader&& other) noexcept {
    if (this != &other) {
        Release();
        _program = std::exchange(other._program, 0);
        _context = other._context;
        _locations = std::move(other._locations);
    }
    return *this;
}

void Shader::Release() {
    // Program ids belong to a context: under another one, the same number could name an unrelated
    // program, so the id is just dropped.
    if (_program != 0 && _context == GlContext::CurrentId())
        glDeleteProgram(_program);
    _program = 0;
    _locations.clear();
}

void Shader::Use() const {
    glUseProgram(_program);
}

int Shader::Location(const char* uniform) {
    auto it = _locations.find(uniform);
    if (it != _locations.end())
        return it->second;
    // Misses are cached as -1 too, which glUniform calls ignore silently, so setting a uniform the
    // linker removed is harmless.
    const int location = _program ? glGetUniformLocation(_program, uniform) : -1;
    _locations.emplace(uniform, location);
    return location;
}

void Shader::Set(const char* uniform, int value) {
    glUniform1i(Location(uniform), value);
}
void Shader::Set(const char* uniform, float value) {
    glUniform1f(Location(uniform), value);
}
void Shader::Set(const char* uniform, const glm::vec2& value) {
    glUniform2fv(Location(uniform), 1, glm::value_ptr(value));
}
void Shader::Set(const char* uniform, const glm::vec3& value) {
    glUniform3fv(Location(uniform), 1, glm::value_ptr(value));
}
void Shader::Set(const char* uniform, const glm::vec4& value) {
    glUniform4fv(Location(uniform), 1, glm::value_ptr(value));
}
void Shader::Set(const char* uniform, const glm::mat4& value) {
    // No transpose: glm matrices are already column-major, as GL expects.
    glUniformMatrix4fv(Location(uniform), 1, GL_FALSE, glm::value_ptr(value));
}

} // namespace engine
