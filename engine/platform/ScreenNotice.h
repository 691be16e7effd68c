#pragma once
// A notice the player cannot miss: a dark band across the top of the window with one or two
// lines of white text, drawn above every canvas and never catching the pointer. For what a
// player must know and the game cannot fix (progress that will not be saved, a folder in use).
#include <string>

namespace engine {

class GameObject;
class Scene;

// Builds the notice's canvas in scene; destroy the returned object to take it down.
GameObject& ShowScreenNotice(Scene& scene, const std::string& text);

} // namespace engine
