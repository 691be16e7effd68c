#pragma once
// Every game-flow state, for the state machine that holds one of each.
#include "game/flow/HalfTimeState.h"
#include "game/flow/MatchFinishState.h"
#include "game/flow/MatchIntroState.h"
#include "game/flow/MatchState.h"
#include "game/flow/RemoteMatchState.h"
#include "game/flow/TrainingIntroState.h"
#include "game/flow/TrainingState.h"
#include "game/flow/VersusState.h"
