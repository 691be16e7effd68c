#pragma once
// The online mode's scene objects: the lobby and end screens, the deep-link manager, and the
// remote states' level and poses (the same as the league match's).
namespace engine {
class Runtime;
}

namespace game {

struct GameData;
class StateMachine;

void BuildOnlineScene(engine::Runtime& runtime, const GameData& data, StateMachine& machine);

} // namespace game
