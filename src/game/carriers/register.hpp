#pragma once
// The carriers: the tow truck and the hired factory workers.

namespace gy {

class TypeRegistry;
void registerCarriersTypes(TypeRegistry& types);

}  // namespace gy
