/*
 * Adds the overlay's component types to the registry, Graphic before Image and Text.
 */
#include "platform/ui/ui.hpp"

namespace gy {

void registerUiTypes(TypeRegistry& types) {
  types.add<Canvas>();
  types.add<Graphic>();
  types.add<Image>();
  types.add<Text>();
  types.add<Button>();
  types.add<ScreenAnchor>();
}

}  // namespace gy
