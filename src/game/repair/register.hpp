#pragma once
// The components of the repair shop.

namespace gy {

class TypeRegistry;
void registerRepairTypes(TypeRegistry& types);

}  // namespace gy
