#include "game/left/l.hpp"   // its own folder
#include "game/right/r.hpp"  // sideways, but a listed tie
