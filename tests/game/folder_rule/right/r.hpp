#pragma once
#include "game/left/l.hpp"  // sideways
