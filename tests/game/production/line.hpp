#pragma once
// The production tests' line: the real generators, rollers and carriers on a small scene
// (data/line.json), run at 1/60 s frames. Nothing has run when it is made: tests set the store
// first, so that the stations start on it.

#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/world.hpp"
#include "game/state/keys.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/screen.hpp"
#include "platform/prefs/store.hpp"

namespace gy::test {

struct Line {
  prefs::MemoryStore store{keyTable()};
  std::unique_ptr<Scene> scene;

  // `file` names a scene of tests/game/production/data.
  explicit Line(const std::string& file = "line.json") {
    scene = loadWorld(std::string(GEARYARD_SOURCE_DIR) + "/tests/game/production/data/" + file,
                      store, Screen::kDefaultSize);
  }

  Node& node(const std::string& name) const {
    // "station/bar" is a path from the roots; a bare name is the first node of that name.
    Node* n = name.find('/') == std::string::npos ? scene->findByName(name) : scene->findPath(name);
    if (!n) throw std::runtime_error("no node " + name);
    return *n;
  }
  template <class T>
  T& get(const std::string& name) const {
    T* c = node(name).getComponent<T>();
    if (!c) throw std::runtime_error("no such component on " + name);
    return *c;
  }
  void setInt(Key key, int v) { store.setInt(keyId(key), v); }
  void setFloat(Key key, float v) { store.setFloat(keyId(key), v); }

  void frames(int n) {
    for (int i = 0; i < n; ++i)
      scene->runFrame(1.0f / 60.0f);
  }
  // Runs frames until `done` holds; returns how many it took, or -1 after `most`.
  int until(const std::function<bool()>& done, int most = 2000) {
    for (int f = 1; f <= most; ++f) {
      frames(1);
      if (done()) return f;
    }
    return -1;
  }
  // Puts a carrier (kinematic: its body follows at the next step) onto a station or away.
  void park(const std::string& carrier, const std::string& at) {
    node(carrier).setPosition(node(at).position());
  }
  void away(const std::string& carrier) { node(carrier).setPosition({-200, 0, -200}); }
};

inline void expectVec(glm::vec3 actual, glm::vec3 expected, float tol = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tol);
  EXPECT_NEAR(actual.y, expected.y, tol);
  EXPECT_NEAR(actual.z, expected.z, tol);
}

}  // namespace gy::test
