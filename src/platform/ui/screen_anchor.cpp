/*
 * Checks the edge name and shifts a node vertically by a share of the screen's extra height.
 */
#include "platform/ui/screen_anchor.hpp"

#include "platform/core/node.hpp"

namespace gy {

void ScreenAnchor::describe(TypeBuilder<ScreenAnchor>& t) {
  t.field("edge", &ScreenAnchor::edge).checked([](const ScreenAnchor& a) {
    if (a.edge == "top" || a.edge == "middle" || a.edge == "bottom")
      return std::optional<std::string>();
    return std::optional<std::string>("expects \"top\", \"middle\" or \"bottom\", got \"" + a.edge +
                                      "\"");
  });
}

void ScreenAnchor::place(float extra) {
  glm::vec3 p = node().localPosition();
  // Taken on the first call only, so shifts don't add up: from y 1800, "top" gives 2000 for extra
  // 200, then 1900 for extra 100.
  if (!referenceY_) referenceY_ = p.y;
  const float share = edge == "top" ? 1.0f : edge == "middle" ? 0.5f : 0.0f;
  p.y = *referenceY_ + extra * share;
  if (p != node().localPosition()) node().setLocalPosition(p);
}

}  // namespace gy
