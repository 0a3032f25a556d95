#include "game/ground/g.hpp"  // down: listed, but no tie
