// The line's half of the factory floor keeps the promises the line is built on: the rollers'
// clips are done before the next chassis comes, and a chassis riding the line meets its stations
// one at a time, and nothing else.

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fed_line.hpp"
#include "game/production/chassis.hpp"
#include "game/production/mainconvey.hpp"
#include "platform/anim/animator.hpp"
#include "platform/physics/physics.hpp"

namespace gy::test {
namespace {

// Chassis leave the chassis roller 2.5 s apart at the least.
constexpr float kChassisGap = 2.5f;

TEST(FactoryFloor, EveryRollerClipIsDoneWellBeforeTheNextChassis) {
  FedLine line;
  const std::map<std::string, std::vector<std::string>> calls{
      {"tiresroller", {"goupt", "refill", "goupst"}},
      {"enginesroller", {"goupt"}},
      {"carbodyroller", {"attachcar", "puton"}},
  };
  for (const auto& [roller, expected] : calls) {
    SCOPED_TRACE(roller);
    std::vector<std::string> called;
    for (const AnimClip& clip : line.at(roller.c_str()).getComponent<Animator>()->clips())
      for (const AnimEvent& e : clip.events) {
        EXPECT_LT(e.time, 0.8f * kChassisGap) << clip.name << " calls " << e.call;
        called.push_back(e.call);
      }
    for (const std::string& call : expected)
      EXPECT_NE(std::find(called.begin(), called.end(), call), called.end()) << call;
  }
}

// [SECTION] Outlines on the floor

using Outline = std::vector<glm::vec2>;

// A collider's outline on the floor, counter-clockwise (a box's footprint gives its eight
// corners in no useful order).
Outline outlineOf(const Collider& c) {
  Footprint pieces;
  c.footprint(pieces);
  Outline pts;
  for (const FootprintPiece& p : pieces)
    pts.insert(pts.end(), p.points.begin(), p.points.begin() + p.count);
  return convexHull(std::move(pts));
}

// Two convex outlines overlap unless an edge of one separates them (boxes touching at an edge
// do not count).
bool overlap(const Outline& a, const Outline& b) {
  for (const Outline* o : {&a, &b})
    for (std::size_t i = 0; i < o->size(); ++i) {
      const glm::vec2 edge = (*o)[(i + 1) % o->size()] - (*o)[i];
      const glm::vec2 axis{-edge.y, edge.x};
      const auto span = [&](const Outline& s) {
        float lo = 1e9f, hi = -1e9f;
        for (glm::vec2 p : s) {
          lo = std::min(lo, glm::dot(p, axis));
          hi = std::max(hi, glm::dot(p, axis));
        }
        return std::array<float, 2>{lo, hi};
      };
      const auto sa = span(a), sb = span(b);
      if (sa[1] <= sb[0] + 1e-4f || sb[1] <= sa[0] + 1e-4f) return false;
    }
  return true;
}

// [SECTION] The ride past the stations

struct Zone {
  std::string name;
  Outline outline;
};

TEST(FactoryFloor, ARidingChassisStandsInOneStationAtATimeAndNoStationHoldsTwo) {
  FedLine line;
  std::vector<Zone> zones;  // every switched-on trigger of the live floor, but the truck sides
  line.scene->forEachNode([&](Node& n) {
    if (!n.activeInHierarchy()) return;
    for (const auto& c : n.components())
      if (const auto* b = c->as<BoxCollider>(); b && b->isTrigger && b->enabled())
        zones.push_back({n.path(), outlineOf(*b)});
  });
  const auto isStation = [](const std::string& path) { return path.ends_with("roller/station"); };
  ASSERT_EQ(
      std::count_if(zones.begin(), zones.end(), [&](const Zone& z) { return isStation(z.name); }),
      3);

  int rides = 0, stationVisits = 0;
  std::map<std::string, int> held;
  const auto check = [&] {
    held.clear();
    line.scene->forEachNode([&](Node& n) {
      const chassis* c = n.getComponent<chassis>();
      if (!c || !n.activeInHierarchy() || n.parent() || !c->mainconveyc.get() || c->i < 1) return;
      ++rides;
      const Outline body = outlineOf(*n.getComponent<BoxCollider>());
      int in = 0;
      for (const Zone& z : zones) {
        if (!overlap(body, z.outline)) continue;
        EXPECT_TRUE(isStation(z.name)) << n.name() << " rides through " << z.name;
        ++in;
        ++held[z.name];
      }
      EXPECT_LE(in, 1) << n.name() << " stands in two zones";
      stationVisits += in;
    });
    for (const auto& [zone, count] : held)
      EXPECT_LE(count, 1) << zone << " holds two chassis";
  };
  // Three minutes with the tire roller running dry now and then, so that the line stops, the
  // chassis bunch up behind the tire station and set off again as close as they ever ride.
  for (int s = 0; s < 180 && !::testing::Test::HasFailure(); ++s)
    line.second(s % 40 < 25, check);
  EXPECT_GT(rides, 0);
  EXPECT_GT(stationVisits, 0);
  EXPECT_GT(line.sold, 5) << "the line kept making cars";
}

}  // namespace
}  // namespace gy::test
