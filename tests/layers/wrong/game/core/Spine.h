#pragma once
// Points up: core comes before ui.
#include "game/ui/Widget.h"
