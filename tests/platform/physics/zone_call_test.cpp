// A floor zone that calls an operation when someone of its tag steps in.

#include "platform/physics/zone_call.hpp"
#include "physics_fixture.hpp"

namespace gy::test {
namespace {

class Bell : public Component {
  GY_COMPONENT(Bell, Component)

 public:
  int rings = 0;
  void ring() { ++rings; }
};

void Bell::describe(TypeBuilder<Bell>& t) {
  t.field("rings", &Bell::rings).op("ring", &Bell::ring);
}

struct Zone : Floor {
  // A static 2 x 2 zone at the origin ringing a bell; a walker tagged "Player" far to its left.
  Node& zone = node("zone", {0, 0, 0});
  Node& bellNode = node("bell", {10, 0, 10});
  Node& walker = node("walker", {-5, 0, 0});
  Bell& bell = bellNode.addComponent<Bell>();
  ZoneCall& call = zone.addComponent<ZoneCall>();

  Zone() {
    box(zone, {2, 1, 2}, true);
    sphere(walker, 0.4f);
    body(walker, false, 70.0f);
    walker.setTag("Player");
    call.target = &bell;
    call.operation = "ring";
    scene.makeLive();
    step();
  }
  // Walks in, stays a while and walks out again.
  void visit() {
    walker.setPosition({0, 0, 0});
    steps(5);
    walker.setPosition({-5, 0, 0});
    steps(2);
  }
};

TEST(ZoneCall, SteppingInCallsTheOperationOncePerVisit) {
  Zone z;
  z.visit();
  EXPECT_EQ(z.bell.rings, 1) << "staying in rings no more";
  z.visit();
  EXPECT_EQ(z.bell.rings, 2);
}

TEST(ZoneCall, OnlyItsTagWhileItIsOnAndShown) {
  struct Case {
    const char* what;
    std::function<void(Zone&)> setUp;
  };
  const Case cases[] = {
      {"another tag", [](Zone& z) { z.walker.setTag("salesman"); }},
      {"switched off", [](Zone& z) { z.call.setEnabled(false); }},
      {"hidden", [](Zone& z) { z.zone.setActive(false); }},
      {"no target", [](Zone& z) { z.call.target = {}; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Zone z;
    c.setUp(z);
    z.visit();
    EXPECT_EQ(z.bell.rings, 0);
    EXPECT_TRUE(z.scene.log().lines().empty());
  }
}

TEST(ZoneCall, AnOperationTheTargetLacksIsReportedNotCalled) {
  Zone z;
  z.call.operation = "chime";
  z.visit();
  EXPECT_EQ(z.bell.rings, 0);
  ASSERT_EQ(z.scene.log().lines().size(), 1u);
  EXPECT_NE(z.scene.log().lines()[0].find("has no operation \"chime\""), std::string::npos);
}

}  // namespace
}  // namespace gy::test
