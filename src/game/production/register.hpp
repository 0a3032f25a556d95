#pragma once
// The production line: generators and feeder rollers.

namespace gy {

class TypeRegistry;
void registerProductionTypes(TypeRegistry& types);

}  // namespace gy
