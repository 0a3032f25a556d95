#pragma once
// The paint line.

namespace gy {

class TypeRegistry;
void registerPaintLineTypes(TypeRegistry& types);

}  // namespace gy
