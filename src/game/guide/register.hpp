#pragma once
// The first delivery's guide on the screen: its line of words and its arrow.

namespace gy {

class TypeRegistry;
void registerGuideTypes(TypeRegistry& types);

}  // namespace gy
