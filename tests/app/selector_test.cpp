/*
 * Checks how a script's text reaches the live scene: a selector picks a node or a component by
 * name, tag or type, and a path adds a field to read or write as JSON. resolveSelector covers the
 * first half, readField and writeField the whole path, and mistakes surface as ScriptError. Most
 * tests share a fixture that loads the yard scene; the last builds a small scene of its own and
 * steps frames, because a controller changes state while the scene runs, not when a field is
 * written.
 */
#include <string>

#include <gtest/gtest.h>

#include "app/selector.hpp"
#include "app/world.hpp"
#include "game/state/keys.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/screen.hpp"
#include "platform/prefs/store.hpp"

namespace gy {
namespace {

using nlohmann::json;

// Each test gets a new store and scene, so one test's writes can't reach another. The store is
// declared before the scene because loading needs it, and so it also outlives the scene on
// destruction.
struct Selectors : ::testing::Test {
  prefs::MemoryStore store{keyTable()};
  std::unique_ptr<Scene> scene =
      loadWorld(std::string(GEARYARD_SOURCE_DIR) + "/tests/game/player/data/yard.json", store,
                Screen::kDefaultSize);
};

TEST_F(Selectors, NamesTypesAndIndicesPickTheirTargets) {
  struct Case {
    const char* selector;
    const char* node;
    const char* type;  // null for a node
  };
  // An index counts from zero among the matches, and leaving it out takes the first: "@Image"
  // gives the joystick, "@Image[2]" the third image, on the button.
  const Case cases[] = {
      {"#cart", "cart", nullptr},
      {"#cart@RigidBody", "cart", "RigidBody"},
      {"@Collider", "player", "CapsuleCollider"},  // a base class finds its subclasses
      {"@Image", "joystick", "Image"},
      {"@Image[2]", "button", "Image"},
      {"@TrailEmitter[1]", "trailleft", "TrailEmitter"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.selector);
    const Target t = resolveSelector(*scene, c.selector);
    // Fatal, because the next line dereferences the node.
    ASSERT_NE(t.node, nullptr);
    EXPECT_EQ(t.node->name(), c.node);
    // The component reports its concrete type, so "@Collider" is expected to answer
    // CapsuleCollider. A selector without a type must leave the component null.
    if (c.type)
      EXPECT_EQ(t.component->type().name, c.type);
    else
      EXPECT_EQ(t.component, nullptr);
  }
}

TEST_F(Selectors, MistakesAreScriptErrorsThatSayWhat) {
  struct Case {
    const char* path;
    const char* says;
  };
  // The counts in the messages tell a missing target from an index out of range: the cart has one
  // RigidBody, so [1] asks for a second. A tag without an index is reported as [0].
  const Case cases[] = {
      {"#nobody.active", "no node named \"nobody\""},
      {"#cart@Camera.enabled", "has 0 \"Camera\""},
      {"#cart@RigidBody[1].enabled", "has 1 \"RigidBody\", not \"RigidBody[1]\""},
      {"$nosuchtag.active", "no node \"$nosuchtag[0]\" (0 tagged"},
      {"$Player[1].active", "no node \"$Player[1]\" (1 tagged \"Player\")"},
      {"#cart.velocity", "a node has no field \"velocity\" (name, tag, active, position"},
      {"@Image[9].enabled", "no component"},
      {"@Image[x].enabled", "the index goes in brackets"},
      {"@Wheel.enabled", "no component type \"Wheel\""},
      {"cart.active", "is not a selector"},
      {"#cart", "is not SELECTOR.field"},
      {"#cart.speed", "a node has no field \"speed\""},
      {"#cart@RigidBody.speed", "has no field \"speed\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Caught by hand rather than with EXPECT_THROW, since the message is checked as well as the
    // type.
    try {
      readField(*scene, c.path);
      ADD_FAILURE() << "no error";
    } catch (const ScriptError& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
  }
}

TEST_F(Selectors, FieldsReadAndWriteInTheScriptsForms) {
  writeField(*scene, "#cart.position", json::array({1, 2, 3}));
  EXPECT_EQ(readField(*scene, "#cart.position"), json::array({1.0, 2.0, 3.0}));
  // A node reference is written as a selector but read back as the bare name, without the "#".
  writeField(*scene, "@cameramovement.target1", "#cart");
  EXPECT_EQ(readField(*scene, "@cameramovement.target1"), "cart") << "a node reads as its name";
  // A component reference reads as an object, because the node's name alone wouldn't say which
  // component is meant.
  writeField(*scene, "@joystickmovement.cam", "#camera@cameramovement");
  EXPECT_EQ(readField(*scene, "@joystickmovement.cam"),
            json({{"node", "camera"}, {"component", "cameramovement"}}));
  writeField(*scene, "#model@Animator.walk", true);
  EXPECT_EQ(readField(*scene, "#model@Animator.walk"), true);
  EXPECT_EQ(readField(*scene, "#selltext@Text.text"), "Sell cars");
  EXPECT_EQ(readField(*scene, "#selltext.visible"), false);
  EXPECT_THROW(writeField(*scene, "@cameramovement.target1", "#cart@RigidBody"), ScriptError)
      << "a component where a node belongs";
  EXPECT_THROW(writeField(*scene, "@cameramovement.drive", 3), ScriptError);
}

TEST_F(Selectors, TagsNodeFieldsAndComponentNodes) {
  EXPECT_EQ(resolveSelector(*scene, "$MainCamera").node->name(), "camera");
  EXPECT_EQ(resolveSelector(*scene, "$Player@CapsuleCollider").node->name(), "player");
  // The type is looked up on the tagged node itself, not among its children.
  EXPECT_THROW(resolveSelector(*scene, "$Player@mechanic"), ScriptError)
      << "the mechanic sits on a child of the tagged node";
  EXPECT_EQ(readField(*scene, "$Player.name"), "player");
  EXPECT_EQ(readField(*scene, "@TrailEmitter[1].node"), "trailleft");
  EXPECT_EQ(readField(*scene, "#overlay.text"), "Sell cars") << "the first label below";
  // No label at or below the cart gives null, not an error.
  EXPECT_EQ(readField(*scene, "#cart.text"), nullptr);

  writeField(*scene, "#cart.localScale", json::array({2, 1, 0.5}));
  EXPECT_EQ(readField(*scene, "#cart.localScale"), json::array({2.0, 1.0, 0.5}));
  // The same names as in a scene file: rotation is world, localRotation local.
  writeField(*scene, "#car.rotation", json::array({0, 90, 0}));
  // The wheel keeps its own 90 degrees while the car's turn adds another 90 in world space, giving
  // 180. The comparison allows a small error because rotations are computed in floating point.
  const json local = readField(*scene, "#wheelfl.localRotation");
  const json world = readField(*scene, "#wheelfl.rotation");
  EXPECT_NEAR(local[1].get<double>(), 90.0, 1e-3);
  EXPECT_NEAR(world[1].get<double>(), 180.0, 1e-3);
  EXPECT_THROW(writeField(*scene, "#cart.visible", true), ScriptError) << "read only";
}

// The game's scene plays its controllers in the animation phase, and a script reads the state
// one is in (a parameter of that name would be hidden by it).
TEST(AnimatorState, ScriptsReadTheStateAControllerIsPlaying) {
  prefs::MemoryStore store{keyTable()};
  // "roller" leaves idle on either the `go` parameter or the `kick` trigger, and returns when the
  // half-second roll clip ends. "plain" has an Animator without states.
  auto scene = loadWorldText(R"({ "nodes": [
      { "name": "roller", "components": [ { "type": "Animator",
          "states": [ { "name": "idle", "clip": "rest", "loop": true,
                        "go": [ { "to": "roll", "when": "go" }, { "to": "roll", "trigger": "kick" } ] },
                      { "name": "roll", "clip": "roll", "go": [ { "to": "idle", "atEnd": true } ] } ],
          "clips": [ { "name": "rest", "duration": 1 }, { "name": "roll", "duration": 0.5 } ] } ] },
      { "name": "plain", "components": [ { "type": "Animator" } ] } ] })",
                             "roller.json", store, Screen::kDefaultSize);
  // The first listed state is current straight after loading, before any frame has run.
  EXPECT_EQ(readField(*scene, "#roller@Animator.state"), "idle");
  EXPECT_EQ(readField(*scene, "#plain@Animator.state"), json(nullptr)) << "no states";
  writeField(*scene, "#roller@Animator.go", true);
  scene->runFrame(1.0f / 60.0f);
  EXPECT_EQ(readField(*scene, "#roller@Animator.state"), "roll");
  // Cleared before the clip ends; left true, it would send the controller from idle back into
  // roll. The 40 frames below last about 0.67 s, past the 0.5 s clip.
  writeField(*scene, "#roller@Animator.go", false);
  for (int i = 0; i < 40; ++i)  // past the half-second clip's end
    scene->runFrame(1.0f / 60.0f);
  EXPECT_EQ(readField(*scene, "#roller@Animator.state"), "idle");
  // A script sets a trigger as a trigger: the transition takes it, and it reads false after.
  writeField(*scene, "#roller@Animator.kick", true);
  // The trigger stays set until a frame runs and the transition uses it up.
  EXPECT_EQ(readField(*scene, "#roller@Animator.kick"), true);
  scene->runFrame(1.0f / 60.0f);
  EXPECT_EQ(readField(*scene, "#roller@Animator.state"), "roll");
  EXPECT_EQ(readField(*scene, "#roller@Animator.kick"), false);
  // The state can't be assigned, even to a name the controller has; scripts move it through
  // parameters and triggers.
  EXPECT_THROW(writeField(*scene, "#roller@Animator.state", "idle"), ScriptError);
}

}  // namespace
}  // namespace gy
