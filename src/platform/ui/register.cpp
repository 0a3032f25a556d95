#include "platform/core/node.hpp"
#include "platform/ui/ui.hpp"

namespace gy {

namespace {

// What a node shows: the first text label at or below it, hidden ones included, so that scripts
// read a panel's price or the money counter by the node that holds it.
NodeField textField() {
  NodeField f;
  f.info.name = "text";
  f.info.kind = ValueKind::String;
  f.get = [](const Node& n) -> Value {
    const Text* t = n.getComponentInChildren<Text>(true);
    return t ? Value(t->text) : Value();
  };
  return f;
}

}  // namespace

void registerUiTypes(TypeRegistry& types) {
  types.add<Canvas>();
  types.add<Graphic>();
  types.add<Image>();
  types.add<Text>();
  types.add<Button>();
  types.add<ScreenAnchor>();
  types.addNodeField(textField());
}

}  // namespace gy
