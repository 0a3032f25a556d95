/*
 * Checks an Animator used as a bare store of named parameters, with no states or clips behind it.
 * Bools and triggers are set under a name and read back through their own getters or through
 * parameter(), which gives an empty optional for a name not yet set. The first two tests need no
 * scene or node; the last clones a template and reads the copy without running a frame.
 */
#include <gtest/gtest.h>

#include "platform/anim/animator.hpp"
#include "platform/core/scene.hpp"

namespace gy {
namespace {

TEST(Animator, BoolsReadFalseUntilSetAndKeepTheirLastValue) {
  Animator a;
  EXPECT_FALSE(a.getBool("walk"));
  EXPECT_EQ(a.parameter("walk"), std::nullopt);
  a.setBool("walk", true);
  a.setBool("run", false);
  a.setBool("walk", true);
  EXPECT_TRUE(a.getBool("walk"));
  EXPECT_FALSE(a.getBool("run"));
  EXPECT_EQ(a.parameter("walk"), true);
  EXPECT_EQ(a.parameter("run"), false);
  a.setBool("walk", false);
  EXPECT_FALSE(a.getBool("walk"));
  EXPECT_EQ(a.parameters().size(), 2u) << "setting a name again reuses its slot";
}

TEST(Animator, TriggersStaySetUntilConsumedOrReset) {
  Animator a;
  EXPECT_FALSE(a.isTriggerSet("grab"));
  a.setTrigger("grab");
  a.setTrigger("grab");
  EXPECT_TRUE(a.isTriggerSet("grab"));
  EXPECT_FALSE(a.getBool("grab")) << "a trigger is not a bool";
  EXPECT_EQ(a.parameter("grab"), true);
  EXPECT_TRUE(a.consumeTrigger("grab"));
  EXPECT_FALSE(a.consumeTrigger("grab")) << "one set, one consumption";
  a.setTrigger("roll");
  a.resetTrigger("roll");
  EXPECT_FALSE(a.isTriggerSet("roll"));
  // A reset trigger keeps its entry and reads false, unlike an unknown name, which gives nullopt.
  EXPECT_EQ(a.parameter("roll"), false);
}

TEST(Animator, ClonesCarryTheParameters) {
  Scene scene;
  Node& worker = scene.createTemplate("worker");
  worker.addComponent<Animator>().setBool("carry", true);
  Node& copy = scene.instantiate(worker);
  EXPECT_TRUE(copy.getComponent<Animator>()->getBool("carry"));
}

}  // namespace
}  // namespace gy
