#pragma once
// A paid expansion zone, for now only as the player hub names it: the hub shows its node when the
// tutorial reaches the paint step. Paying in and opening come with the expansion zones.

#include "platform/core/component.hpp"

namespace gy {

class extention : public Component {
  GY_COMPONENT(extention, Component)
};

}  // namespace gy
