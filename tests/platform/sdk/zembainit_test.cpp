#include <gtest/gtest.h>

#include "platform/core/scene.hpp"
#include "platform/sdk/sdk.hpp"

namespace gy {
namespace {

// Records whether the SDK had been set up by the time it started.
class Watcher : public Component {
  GY_COMPONENT(Watcher, Component)

 public:
  int callsAtStart = -1;
  void start() override { callsAtStart = scene().service<AdsSdk>().setUpCalls(); }
};

void Watcher::describe(TypeBuilder<Watcher>& /*t*/) {}

TEST(Zembainit, SetsTheSdkUpOnceWhenLiveBeforeAnyStart) {
  Scene scene;
  // Components look the seam up by its interface; the null SDK is what is plugged in.
  NullAdsSdk& sdk = scene.addService<AdsSdk, NullAdsSdk>();
  Node& early = scene.createNode("early");
  auto& watcher = early.addComponent<Watcher>();
  Node& startup = scene.createNode("startup");
  startup.addComponent<zembainit>();
  EXPECT_EQ(sdk.setUpCalls(), 0);
  scene.makeLive();
  scene.runFrame(1.0f / 60);
  EXPECT_EQ(watcher.callsAtStart, 1) << "set up before the first start, even of earlier nodes";
  startup.setActive(false);
  startup.setActive(true);
  scene.runFrame(1.0f / 60);
  EXPECT_EQ(sdk.setUpCalls(), 1);
}

}  // namespace
}  // namespace gy
