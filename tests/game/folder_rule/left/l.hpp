#pragma once
#include "game/ground/g.hpp"  // down: free
