#pragma once
// Every game-flow state, for the state machine that holds one of each.
#include "game/core/states/HalfTimeState.h"
#include "game/core/states/MatchFinishState.h"
#include "game/core/states/MatchIntroState.h"
#include "game/core/states/MatchState.h"
#include "game/core/states/RemoteMatchState.h"
#include "game/core/states/TrainingIntroState.h"
#include "game/core/states/TrainingState.h"
#include "game/core/states/VersusState.h"
