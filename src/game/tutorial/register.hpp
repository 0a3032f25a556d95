#pragma once
// The tutorial's hints.

namespace gy {

class TypeRegistry;
void registerTutorialTypes(TypeRegistry& types);

}  // namespace gy
