#pragma once
// Small builders for the desktop stand-ins of native dialogs (the review prompt, the share
// toast): a canvas above every game screen, laid out on the game's 1080 x 1920 reference.
#include "engine/core/GameObject.h"
#include "engine/ui/TextElement.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <string>

namespace engine {

class Button;
class Image;
class Scene;

namespace overlay {

// The stand-ins' shared palette.
constexpr glm::vec4 WHITE{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 INK{0.09f, 0.11f, 0.18f, 1.0f};
constexpr glm::vec4 GOLD{1.0f, 0.78f, 0.2f, 1.0f};

GameObject& Canvas(Scene& scene, const std::string& name, int sortOrder);
GameObject& Rect(Scene& scene, GameObject& parent, const std::string& name, glm::vec2 pos, glm::vec2 size);
// A sliced sprite (empty name: a plain rectangle); stretch fills the parent instead of size.
Image& Picture(Scene& scene, GameObject& parent, const std::string& name, const std::string& sprite,
               glm::vec4 colour, glm::vec2 pos, glm::vec2 size, bool stretch = false);
TextElement& Text(Scene& scene, GameObject& parent, const std::string& text, float fontSize, glm::vec4 colour,
                  glm::vec2 pos, glm::vec2 size);
// A picture that takes clicks; sliced for a button face, whole for an icon.
Button& PictureButton(Scene& scene, GameObject& parent, const std::string& name, const std::string& sprite,
                      glm::vec4 colour, glm::vec2 pos, glm::vec2 size, bool sliced = false);

} // namespace overlay
} // namespace engine
