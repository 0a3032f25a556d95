#pragma once
// The tutorial's start state and the eye-catching wobble.

namespace gy {

class TypeRegistry;
void registerTutorialTypes(TypeRegistry& types);

}  // namespace gy
