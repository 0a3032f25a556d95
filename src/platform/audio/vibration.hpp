#pragma once
// The phone's vibration motor as a facility of the scene, where there is one (the web page on a
// phone: navigator.vibrate). The desktop has none and adds none, so nothing vibrates there.
// The player's switch acts at once: off, vibrate() does nothing.

#include "platform/core/service.hpp"

namespace gy {

class Vibration : public Service {
 public:
  void setOn(bool on) { on_ = on; }
  bool on() const { return on_; }
  // A short buzz, in milliseconds (1 to 1000).
  void vibrate(int milliseconds) {
    if (on_ && milliseconds > 0) buzz(milliseconds > 1000 ? 1000 : milliseconds);
  }

 protected:
  virtual void buzz(int milliseconds) = 0;

 private:
  bool on_ = true;
};

}  // namespace gy
