#pragma once
// The engine never knows the game.
#include "game/core/Spine.h"
