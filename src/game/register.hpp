#pragma once
// Every component class the game's scene files may name.

#include "platform/core/reflect.hpp"

namespace gy {

void registerGameTypes(TypeRegistry& types);

}  // namespace gy
