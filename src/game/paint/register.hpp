#pragma once
// The paint line.

namespace gy {

class TypeRegistry;
void registerPaintTypes(TypeRegistry& types);

}  // namespace gy
