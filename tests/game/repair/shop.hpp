#pragma once
// The repair shop's test floor (data/shop.json): the character with its mechanic role, four item
// stations, the shop (hidden until a test opens its bays and shows it) with three bays, a pool
// of three wrecked cars and four bills per bay; two lone cars and an empty shop.

#include <functional>
#include <initializer_list>
#include <string>

#include "game/player/yard.hpp"
#include "game/repair/carmechs.hpp"
#include "game/repair/mechanic.hpp"
#include "game/repair/wreckedcar.hpp"
#include "game/state/level_loader.hpp"
#include "platform/core/math.hpp"
#include "platform/core/node.hpp"

namespace gy::test {

struct Shop {
  Yard yard;
  Node& character = yard.node("player");
  mechanic& role = yard.get<mechanic>("player");
  Node& shopNode = yard.node("shop");
  carmechs& shop = yard.get<carmechs>("shop");
  wreckedcar& testcar = yard.get<wreckedcar>("testcar");
  wreckedcar& shortcar = yard.get<wreckedcar>("shortcar");

  explicit Shop(const std::function<void(prefs::Store&)>& setUp = {})
      : yard(Screen::kDefaultSize, "../../repair/data/shop.json", setUp) {}

  wreckedcar& car(int k) { return yard.get<wreckedcar>(("car" + std::to_string(k)).c_str()); }
  // Opens the bays listed (1 to 3) and shows the shop: its dispatch starts in the next frame.
  void open(std::initializer_list<int> bays) {
    for (int b : bays)
      yard.node(("bay" + std::to_string(b)).c_str()).setActive(true);
    shopNode.setActive(true);
    yard.frames(1);
  }
  void seconds(float s) { yard.frames(static_cast<int>(s * 60.0f + 0.5f)); }
  // Runs frames until `done` holds, at most `most` of them; false if it never did.
  bool runUntil(const std::function<bool()>& done, int most = 2000) {
    for (int f = 0; f < most && !done(); ++f)
      yard.frames(1);
    return done();
  }
  bool waitFor(wreckedcar& c) {
    return runUntil([&] { return c.waiting(); });
  }
  bool tripOver(wreckedcar& c) {
    return runUntil([&] { return !c.node().activeSelf(); });
  }

  // Walks into a station's zone and back home: the pick-up happens at the next step.
  void fetch(const char* item) {
    character.setPosition(yard.node((std::string(item) + "station").c_str()).position());
    yard.steps(1);
    home();
  }
  // Puts the character against the car's front or back: the contact begins at the next step.
  void touchFront(const wreckedcar& c) { touchAt(c, 2.38f); }
  void touchBack(const wreckedcar& c) { touchAt(c, -2.38f); }
  void touchAt(const wreckedcar& c, float ahead) {
    character.setPosition(c.node().position() + ahead * c.node().forward());
    yard.steps(1);
  }
  void home() {
    character.setPosition({-10, 0, -20});
    yard.steps(2);
  }
  // The items in the hands, as shown and as ready: "wrench", "wrench battery", "".
  std::string hands() const {
    std::string s;
    const std::pair<NodeRef, bool> items[] = {{role.wrench, role.wrenchhand},
                                              {role.battery, role.batteryhand},
                                              {role.engine, role.enginehand},
                                              {role.nitro, role.nitrohand}};
    const char* names[] = {"wrench", "battery", "engine", "nitro"};
    for (int k = 0; k < 4; ++k) {
      const bool shown = items[k].first->activeSelf();
      if (shown != items[k].second) return std::string("mismatch at ") + names[k];
      if (shown) s += (s.empty() ? "" : " ") + std::string(names[k]);
    }
    return s;
  }
  // The shop's bay flags: "100" for bay 1 taken.
  std::string taken() const {
    return std::string(shop.space1 ? "1" : "0") + (shop.space2 ? "1" : "0") +
           (shop.space3 ? "1" : "0");
  }
  // The bills shown, bay by bay: "1111 0000 0000".
  std::string bills() const {
    std::string s;
    for (std::size_t m = 0; m < shop.money.size(); ++m) {
      if (m > 0 && m % 4 == 0) s += ' ';
      s += shop.money[m]->activeSelf() ? '1' : '0';
    }
    return s;
  }
  int money() const {
    LevelLoader state;
    state.Loadmoney(yard.store);
    return state.money;
  }
  static bool iconShown(const wreckedcar& c, int k) {
    return c.images[static_cast<std::size_t>(k)]->activeSelf();
  }
  static glm::vec3 stopPoint(const wreckedcar& c) {
    return c.pathselect[static_cast<std::size_t>(c.istop)]->position();
  }
};

}  // namespace gy::test
