#pragma once
// The components of finished cars and their sale.

namespace gy {

class TypeRegistry;
void registerSalesTypes(TypeRegistry& types);

}  // namespace gy
