#pragma once
// Puts the looks components on a player object whose figure was built with BuildFigure:
// animation controller (with the figure's ball props), sweating with its drops at the head,
// redness, the uniform (the figure's body as the one plain uniform) and the particles of
// upgrades and rank-ups. Call it from the player's template builder, before the player's
// own components look their neighbours up.
namespace engine {
class GameObject;
}

namespace game {

class CharacterFigure;
class CheerleaderController;
class PlayerAnimationController;
class PlayerRednessController;
class PlayerSweatingController;
class PlayerUniformController;

struct PlayerVisuals {
    PlayerAnimationController* animation = nullptr;
    PlayerSweatingController* sweating = nullptr;
    PlayerRednessController* redness = nullptr;
    PlayerUniformController* uniform = nullptr;
};

PlayerVisuals AddPlayerVisuals(engine::GameObject& player, CharacterFigure& figure);

// The cheerleader's controller on a figure built in the cheerleader style.
CheerleaderController* AddCheerleaderVisuals(engine::GameObject& cheerleader, CharacterFigure& figure);

} // namespace game
