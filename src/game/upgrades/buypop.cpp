#include "game/upgrades/buypop.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/node.hpp"
#include "platform/core/scene.hpp"
#include "platform/ui/graphic.hpp"

namespace gy {

void buypop::describe(TypeBuilder<buypop>& t) {
  t.field("level", &buypop::level)
      .field("swell", &buypop::swell)
      .field("seconds", &buypop::seconds);
}

namespace {
constexpr int kSettleFrames = 2;  // the panel writes its labels within these after it shows
}  // namespace

float buypop::scaleAt(float t, float seconds, float swell) {
  if (!(seconds > 0.0f) || t <= 0.0f || t >= seconds) return 1.0f;
  return 1.0f + swell * std::sin(3.14159265f * t / seconds);
}

void buypop::onEnable() {
  settling_ = kSettleFrames;
  if (homeTaken_) node().setLocalScale(home_);
  age_ = -1.0f;
}

void buypop::update() {
  if (!homeTaken_) {
    home_ = node().localScale();
    homeTaken_ = true;
  }
  const Text* label = level.get();
  const std::string now = label ? label->text : std::string();
  if (settling_ > 0) {
    --settling_;
  } else if (now != last_) {
    age_ = 0.0f;
  }
  last_ = now;
  if (age_ < 0.0f) return;
  age_ += scene().clock().deltaTime();
  node().setLocalScale(home_ * scaleAt(age_, seconds, swell));
  if (age_ >= seconds) age_ = -1.0f;
}

}  // namespace gy
