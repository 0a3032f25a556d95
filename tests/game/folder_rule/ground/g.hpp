#pragma once
#include "game/left/l.hpp"  // up
