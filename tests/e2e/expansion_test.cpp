// The paid expansions on the game's own floor: the main expansion opens the second hall to
// walking, and a save with zones paid, spaces unlocked and people hired shows the same factory
// in a fresh game as in the one that paid for it.

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/world.hpp"
#include "game/state/keys.hpp"
#include "platform/core/node.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/screen.hpp"
#include "platform/nav/nav_world.hpp"
#include "platform/prefs/sqlite_store.hpp"
#include "platform/prefs/store.hpp"

namespace gy {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Floor {
  prefs::Store& store;
  std::unique_ptr<Scene> scene = loadWorld(defaultSceneFile(), store, Screen::kDefaultSize);
  void frames(int n) {
    for (int i = 0; i < n; ++i)
      scene->runFrame(kFrame);
  }
  Node& at(const char* name) { return *scene->findByName(name); }
};

void set(prefs::MemoryStore& store, Key key, int value) {
  store.setInt(keyId(key), value);
}

TEST(Expansion, TheMainExpansionOpensTheSecondHallToWalking) {
  prefs::MemoryStore store(keyTable());
  set(store, Key::money, 50000);
  set(store, Key::tut, 4);
  Floor floor{store};
  floor.frames(2);
  NavWorld& nav = floor.scene->service<NavWorld>();
  const glm::vec3 firstHall{0, 0, -26}, secondHall{0, 0, -70};
  EXPECT_FALSE(nav.isReachable(firstHall, secondHall)) << "the south wall stands between them";

  floor.at("player").setPosition(floor.at("expansionmain").position());
  for (int i = 0; i < 30 * 60 && floor.at("expansionmain").activeInHierarchy(); ++i)
    floor.frames(1);
  ASSERT_FALSE(floor.at("expansionmain").activeInHierarchy());
  // The navigation phase that sees the wall gone, and those the old mesh serves meanwhile.
  floor.frames(1 + nav.settings().rebuildPhases);
  EXPECT_EQ(store.readInt(keyId(Key::money)), 0);
  EXPECT_FALSE(floor.at("wallsouth").activeInHierarchy());
  EXPECT_TRUE(floor.at("hall2").activeInHierarchy());
  EXPECT_TRUE(nav.isReachable(firstHall, secondHall));
  EXPECT_FALSE(nav.isReachable(firstHall, {0, 0, -100})) << "beyond the new south wall";
}

// Which nodes show, and where the hired staff stand, after a while of play.
std::vector<std::string> shown(Scene& scene) {
  std::vector<std::string> names;
  scene.forEachNode([&](Node& n) {
    if (!n.activeInHierarchy()) return false;
    names.push_back(n.path());
    return true;
  });
  return names;
}

TEST(Expansion, ASaveWithEverythingPaidShowsTheSameFactoryInAFreshGame) {
  const auto save = std::filesystem::temp_directory_path() /
                    ("gearyard-resume-" + std::to_string(getpid()) + ".db");
  std::filesystem::remove(save);
  // The game that paid: its save, as the zones, unlocks and panels left it.
  std::vector<std::string> first;
  {
    prefs::SqliteStore store(keyTable(), save);
    for (auto [key, value] : {std::pair{Key::tut, 6},
                              {Key::extendmoney, 50000},
                              {Key::extendheavy, 50000},
                              {Key::extendmanager, 15000},
                              {Key::extendrepair, 25000},
                              {Key::parkingspace, 3},
                              {Key::repairspace, 1},
                              {Key::employees, 8},
                              {Key::salesmen, 3}})
      store.setInt(keyId(key), value);
    Floor game{store};
    game.frames(120);
    first = shown(*game.scene);
    store.commit();
  }
  // A fresh game on that save, as a new process opens it.
  prefs::SqliteStore store(keyTable(), save);
  Floor again{store};
  again.frames(120);
  EXPECT_EQ(shown(*again.scene), first);
  for (const char* open : {"hall2", "heavyarea", "office", "repairroom", "spot4", "spot5",
                           "repairbay1", "worker8", "salesman3"})
    EXPECT_TRUE(again.at(open).activeInHierarchy()) << open;
  for (const char* closed :
       {"expansionmain", "heavyexpansion", "managerexpansion", "wallsouth", "paintroom", "spot6",
        "parkingspace2", "repairbay2", "worker9", "salesman4"})
    EXPECT_FALSE(again.at(closed).activeInHierarchy()) << closed;
  EXPECT_TRUE(again.at("parkingspace4").activeInHierarchy()) << "the next parking space is offered";
  EXPECT_FALSE(again.at("parkingspace5").activeInHierarchy()) << "only the next one";
  std::filesystem::remove(save);
}

}  // namespace
}  // namespace gy
