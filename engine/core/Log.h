#pragma once
// The log lives in its own library now (engine/log); this path keeps older includes building.
#include "engine/log/Log.h"
