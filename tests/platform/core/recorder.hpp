/*
 * Writes component callbacks as "node.event" lines, such as "crate0.disable", into a vector the
 * test owns, so their order can be compared across nodes. The per-frame callbacks and ping only
 * count.
 */
#pragma once
// A test-only component that writes every lifecycle callback it receives into a shared journal.

#include <string>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/node.hpp"

namespace gy::test {

class Recorder : public Component {
  GY_COMPONENT(Recorder, Component)

 public:
  // Not owned, and must outlive the component. While it is null, callbacks leave no line, so those
  // that arrive before a test sets it are lost.
  std::vector<std::string>* journal = nullptr;
  int updates = 0;
  int fixedUpdates = 0;
  int pings = 0;

  void live() override { note("live"); }
  void onEnable() override { note("enable"); }
  void start() override { note("start"); }
  void update() override { ++updates; }
  void fixedUpdate() override { ++fixedUpdates; }
  void onDisable() override { note("disable"); }
  void onDestroy() override { note("destroy"); }
  void ping() { ++pings; }

 private:
  void note(const char* what) {
    if (journal) journal->push_back(node().name() + "." + what);
  }
};

inline void Recorder::describe(TypeBuilder<Recorder>& t) {
  t.field("pings", &Recorder::pings).op("ping", &Recorder::ping);
}

}  // namespace gy::test
