#pragma once
// The player's test yard: the real game components on a small scene, run at 1/60 s frames.

#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/world.hpp"
#include "game/state/keys.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/screen.hpp"
#include "platform/input/input.hpp"
#include "platform/prefs/store.hpp"

namespace gy::test {

// Counts the physics steps, so that movement can be checked per step.
class StepCounter : public Component {
  GY_COMPONENT(StepCounter, Component)

 public:
  int steps = 0;
  void fixedUpdate() override { ++steps; }
};

inline void StepCounter::describe(TypeBuilder<StepCounter>& /*t*/) {}

struct Yard {
  prefs::MemoryStore store{keyTable()};
  std::unique_ptr<Scene> scene;
  StepCounter* counter = nullptr;

  // `file` is one of the scenes in tests/game/player/data; `setUp` writes the store before the
  // scene loads (a saved game).
  explicit Yard(glm::vec2 screen = Screen::kDefaultSize, const char* file = "yard.json",
                const std::function<void(prefs::Store&)>& setUp = {}) {
    if (setUp) setUp(store);
    scene = loadWorld(std::string(GEARYARD_SOURCE_DIR) + "/tests/game/player/data/" + file, store,
                      screen);
    counter = &scene->createNode("stepcounter").addComponent<StepCounter>();
    frames(2);  // everything has started
  }

  Node& node(const char* name) const {
    Node* n = scene->findByName(name);
    if (!n) ADD_FAILURE() << "no node " << name;
    return *n;
  }
  template <class T>
  T& get(const char* name) const {
    T* c = node(name).getComponent<T>();
    if (!c) ADD_FAILURE() << "no component on " << name;
    return *c;
  }
  Input& input() const { return scene->service<Input>(); }
  void frames(int n) {
    for (int i = 0; i < n; ++i)
      scene->runFrame(1.0f / 60.0f);
  }
  // Runs frames until `n` more physics steps have run; returns the frames it took.
  int steps(int n) {
    const int until = counter->steps + n;
    int f = 0;
    while (counter->steps < until)
      frames(1), ++f;
    return f;
  }
};

// A saved int key, written or read as the game's components do.
inline void setKey(prefs::Store& store, Key key, int value) {
  store.setInt(static_cast<prefs::KeyId>(key), value);
}
inline int getKey(const prefs::Store& store, Key key) {
  return store.getInt(static_cast<prefs::KeyId>(key));
}

inline void expectVec(glm::vec3 actual, glm::vec3 expected, float tol = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tol);
  EXPECT_NEAR(actual.y, expected.y, tol);
  EXPECT_NEAR(actual.z, expected.z, tol);
}

}  // namespace gy::test
