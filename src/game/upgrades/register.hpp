#pragma once
// The upgrade panels, expansion zones and space unlocks.

namespace gy {

class TypeRegistry;
void registerUpgradeTypes(TypeRegistry& types);

}  // namespace gy
