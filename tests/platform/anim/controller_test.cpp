// Animation controllers loaded from scene text: events, transitions, key frames and the load-time
// checks, on a roller-like fixture whose clips call a recorder's operations.

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/anim/animator.hpp"
#include "platform/core/camera.hpp"
#include "platform/core/math.hpp"
#include "platform/core/node.hpp"
#include "platform/core/scene.hpp"
#include "platform/scenefile/scenefile.hpp"

namespace gy {
namespace {

// Writes down each operation an event calls, with the controller's clip time and the frame.
class Recorder : public Component {
  GY_COMPONENT(Recorder, Component)

 public:
  struct Call {
    std::string op;
    float clipTime;
    std::uint64_t frame;
  };
  // Calls in the order they fired. Roller::roll() empties it, so a test that starts there sees
  // only what came after the entry into "roll".
  std::vector<Call> calls;
  std::vector<std::string> ops() const {
    std::vector<std::string> out;
    for (const Call& c : calls)
      out.push_back(c.op);
    return out;
  }

 private:
  // Needs an Animator on the same node. The clip time and frame are read at the moment of the
  // call, so they show how far the controller had got when the event fired. Tests that call step()
  // directly don't run the scene's clock, so for them only the clip time tells the calls apart.
  void note(const char* op) {
    calls.push_back(
        {op, node().getComponent<Animator>()->stateTime(), scene().clock().frameCount()});
  }
  void begin() { note("begin"); }
  void goupt() { note("goupt"); }
  void refill() { note("refill"); }
  void attachcar() { note("attachcar"); }
  void tick() { note("tick"); }
};

// These strings are what the "call" entries in kClips name. An event naming an operation that no
// component on the node registers is refused at load, so a new event in the fixture needs its
// operation added here too.
void Recorder::describe(TypeBuilder<Recorder>& t) {
  t.op("begin", &Recorder::begin)
      .op("goupt", &Recorder::goupt)
      .op("refill", &Recorder::refill)
      .op("attachcar", &Recorder::attachcar)
      .op("tick", &Recorder::tick);
}

// A roller: "idle" loops a short clip, "roll" (on the trigger) plays once and returns at its
// end, "walk" holds while the bool is on.
const char* const kStates = R"([
  { "name": "idle", "clip": "rest", "loop": true,
    "go": [ { "to": "roll", "trigger": "roll" }, { "to": "walk", "when": "walk" } ] },
  { "name": "roll", "clip": "roll", "go": [ { "to": "idle", "atEnd": true } ] },
  { "name": "walk", "clip": "rest", "loop": true, "go": [ { "to": "idle", "unless": "walk" } ] }
])";

// In "roll", "attachcar" at 1.0 is listed before "refill" at 0.5 on purpose: the tests expect
// refill first, which shows that events are sorted by time. The arm's keys each leave something
// out, the middle one its rotation and the last one its position, so the two channels have to be
// blended separately.
const char* const kClips = R"([
  { "name": "rest", "duration": 0.5,
    "events": [ { "time": 0, "call": "begin" }, { "time": 0.1, "call": "tick" } ] },
  { "name": "roll", "duration": 1.0,
    "tracks": [
      { "path": "arm", "keys": [ { "time": 0, "position": [0, 0, 0], "rotation": [0, 0, 0] },
                                 { "time": 0.5, "position": [2, 0, 0] },
                                 { "time": 1.0, "rotation": [0, 90, 0] } ] },
      { "path": "arm/hand", "keys": [ { "time": 0.5, "position": [0, 1, 0] } ] } ],
    "events": [ { "time": 0.25, "call": "goupt" }, { "time": 1.0, "call": "attachcar" },
                { "time": 0.5, "call": "refill" } ] }
])";

// Both arguments are pasted in as raw JSON values, so a test can pass a broken list or even an
// object. The child nodes "arm" and "arm/hand" are what the track paths in the clips resolve to,
// starting from the roller.
std::string rollerScene(const std::string& states, const std::string& clips) {
  return R"({ "nodes": [ { "name": "roller", "components": [ { "type": "Recorder" },
      { "type": "Animator", "states": )" +
         states + R"(, "clips": )" + clips + R"( } ],
      "children": [ { "name": "arm", "children": [ { "name": "hand" } ] } ] } ] })";
}

// Has to run before a scene is loaded, since the text names its components by type.
void registerTypes(Scene& scene) {
  registerCoreTypes(scene.types());
  registerAnimTypes(scene.types());
  scene.types().add<Recorder>();
}

// The roller scene, live, with the animation phase.
struct Roller {
  Scene scene;
  Animator* animator = nullptr;
  Recorder* recorder = nullptr;

  // The order matters: types before the text that names them, and the scene live before a frame is
  // run. The pointers are looked up once and stay good because no test destroys the roller.
  Roller() {
    registerTypes(scene);
    scene.addService<Animation>();
    loadSceneText(scene, rollerScene(kStates, kClips), "roller.json");
    scene.makeLive();
    Node* roller = scene.findByName("roller");
    animator = roller->getComponent<Animator>();
    recorder = roller->getComponent<Recorder>();
  }
  // Goes through the whole scene, so the clock and the animation phase advance together. Tests
  // that want exact clip times call animator->step() instead.
  void frames(int n, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < n; ++i)
      scene.runFrame(dt);
  }
  std::string state() const { return animator->currentState()->name; }
  // Into "roll" in the first frame, with the idle clip's begin already noted.
  void roll() {
    // The trigger is only taken when the controller next steps, hence the one frame. ASSERT_EQ
    // needs a function returning void, which is why this helper returns nothing.
    animator->setTrigger("roll");
    frames(1);
    ASSERT_EQ(state(), "roll");
    recorder->calls.clear();
  }
};

TEST(Controller, EventsFireOncePerCrossingInTimeOrderWhateverTheFrameLength) {
  struct Case {
    const char* name;
    float dt;
  };
  // After roll() the clip is at its start. With 0.5 s steps the first crosses 0.25 and 0.5, and
  // the second reaches 1.0 and the end. The 3 s step crosses all three events at once, and its
  // spare 2 s are not played on in idle: one "begin" is expected and no "tick".
  const Case cases[] = {
      {"60 frames a second", 1.0f / 60.0f},
      {"steps landing on the event times", 0.25f},
      {"half-second steps, each crossing two events", 0.5f},
      {"one step past the whole clip", 3.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Roller r;
    r.roll();
    // Stops as soon as the state changes, so idle gets no step of its own and adds no further
    // events. The limit of 2 s ends the loop if the clip should fail to return.
    for (float played = 0.0f; r.state() == "roll" && played < 2.0f; played += c.dt)
      r.animator->step(c.dt);
    // Equal times keep the file's order; the clip's end returns to idle, whose begin fires.
    EXPECT_EQ(r.recorder->ops(),
              (std::vector<std::string>{"goupt", "refill", "attachcar", "begin"}));
    // The fourth call, "begin", belongs to the idle clip and has its own time, so only the three
    // events of "roll" are compared. The check on calls.size() keeps the loop in range when fewer
    // have fired.
    const float times[] = {0.25f, 0.5f, 1.0f};
    for (std::size_t i = 0; i < 3 && i < r.recorder->calls.size(); ++i) {
      // Noted at the end of the step that crossed the event's time.
      EXPECT_GE(r.recorder->calls[i].clipTime, times[i] - 1e-5f);
      // With 0.25 s steps, for example, goupt has to be noted between 0.25 and 0.5. The 1e-5
      // allows for rounding in the summed steps.
      EXPECT_LT(r.recorder->calls[i].clipTime, times[i] + c.dt + 1e-5f);
    }
  }
}

TEST(Controller, TheAnimationPhaseFiresEveryEventALongFrameCrosses) {
  Roller r;
  r.roll();
  r.frames(2, 0.2f);   // 0.4 s: goupt
  r.frames(1, 0.25f);  // 0.65 s: refill
  r.frames(2, 0.2f);   // 1.05 s: attachcar, then back to idle
  // Fatal, because the next check indexes calls 2 and 3.
  ASSERT_EQ(r.recorder->ops(), (std::vector<std::string>{"goupt", "refill", "attachcar", "begin"}));
  // The transition at the clip's end is taken in the same frame that reaches it, so attachcar and
  // idle's begin share a frame number.
  EXPECT_EQ(r.recorder->calls[2].frame, r.recorder->calls[3].frame);
  EXPECT_EQ(r.state(), "idle");
}

TEST(Controller, ALoopingClipFiresItsEventsAgainEachLoop) {
  // The last length covers everything in one step: two whole loops and 0.2 s of a third. The 0.25
  // s steps end at 1.25 s, which adds no event, since the next begin is due at 1.5. The small
  // tolerance in the loop condition stops rounding from adding a step.
  for (const float dt : {1.0f / 60.0f, 0.25f, 1.2f}) {
    SCOPED_TRACE(dt);
    Roller r;
    // 1.2 s of a 0.5 s loop: begins at 0, 0.5 and 1.0, ticks at 0.1, 0.6 and 1.1.
    for (float t = 0.0f; t < 1.2f - 1e-4f; t += dt)
      r.animator->step(dt);
    EXPECT_EQ(r.recorder->ops(),
              (std::vector<std::string>{"begin", "tick", "begin", "tick", "begin", "tick"}));
    EXPECT_EQ(r.state(), "idle");
  }
}

TEST(Controller, TransitionsFollowBoolsTriggersAndTheClipsEnd) {
  struct Step {
    const char* what;
    const char* walk;  // "on" or "off" to set the bool first
    bool trigger;      // set "roll" first
    float seconds;
    const char* state;
  };
  // The rows share one Roller and build on each other, so they can't be reordered or run alone.
  // The trigger set in the third row is not used up by "walk"; it waits through the fourth row and
  // takes idle to "roll" in the fifth. From there 0.5 s and 0.6 s make 1.1 s, just past the 1 s
  // clip.
  const Step steps[] = {
      {"starts in the first state", nullptr, false, 0.1f, "idle"},
      {"a bool on", "on", false, 0.1f, "walk"},
      {"a trigger the state does not listen to", nullptr, true, 0.2f, "walk"},
      {"the bool off", "off", false, 0.02f, "idle"},
      {"the trigger kept from before", nullptr, false, 0.02f, "roll"},
      {"a clip not yet at its end", nullptr, false, 0.5f, "roll"},
      // Back in idle the trigger does not take it to roll again: it was consumed.
      {"the clip's end", nullptr, false, 0.6f, "idle"},
      {"a trigger again", nullptr, true, 0.02f, "roll"},
  };
  Roller r;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    // A null leaves the bool as the earlier rows set it.
    if (s.walk) r.animator->setBool("walk", std::string(s.walk) == "on");
    if (s.trigger) r.animator->setTrigger("roll");
    // Fixed frames of 0.02 s: 0.1 s runs five of them and 0.02 s just one. Subtracting 1e-4 keeps
    // a rounded sum from adding another frame.
    for (float t = 0.0f; t < s.seconds - 1e-4f; t += 0.02f)
      r.scene.runFrame(0.02f);
    EXPECT_EQ(r.state(), s.state);
  }
  EXPECT_FALSE(r.animator->isTriggerSet("roll")) << "taking a transition consumes its trigger";
}

TEST(Controller, KeyFramesBlendPositionsInALineAndRotationsByTheShortWay) {
  struct Case {
    float time;
    glm::vec3 arm;
    float armYaw;  // degrees about y
  };
  // Position runs from 0 to 2 over the first half second, while rotation runs from 0 to 90 degrees
  // over the full second. At 0.25 s that makes x = 2 * 0.5 = 1 and yaw = 90 * 0.25 = 22.5.
  const Case cases[] = {
      {0.0f, {0, 0, 0}, 0.0f},
      {0.25f, {1, 0, 0}, 22.5f},  // halfway between the arm's position keys
      {0.5f, {2, 0, 0}, 45.0f},   // a rotation blends across a position-only key
      {0.75f, {2, 0, 0}, 67.5f},  // after the last position key, it holds
      {1.0f, {2, 0, 0}, 90.0f},   // the clip's end
  };
  const glm::quat handTurn = eulerToQuat({10, 0, 0});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    Roller r;
    Node& arm = *r.scene.findPath("roller/arm");
    Node& hand = *r.scene.findPath("roller/arm/hand");
    // A turn other than identity, so that a track wrongly resetting the rotation would show.
    hand.setLocalRotation(handTurn);
    r.animator->setTrigger("roll");
    // A step of zero length takes the transition without moving the clip, so the next step lands
    // on c.time exactly. Going through roll() would do for the entry, but here no frame is wanted.
    r.animator->step(0.0f);  // enters "roll" at 0
    ASSERT_EQ(r.state(), "roll");
    r.animator->step(c.time);
    EXPECT_NEAR(glm::distance(arm.localPosition(), c.arm), 0.0f, 1e-4f);
    // A quaternion and its negative are the same rotation, so the absolute dot product is
    // compared: 1 means equal.
    EXPECT_NEAR(std::abs(glm::dot(arm.localRotation(), eulerToQuat({0, c.armYaw, 0}))), 1.0f,
                1e-5f);
    // The hand's one key holds before and after it; it has no rotation keys.
    EXPECT_NEAR(glm::distance(hand.localPosition(), glm::vec3(0, 1, 0)), 0.0f, 1e-4f);
    EXPECT_NEAR(std::abs(glm::dot(hand.localRotation(), handTurn)), 1.0f, 1e-5f)
        << "a track without rotation keys leaves the node's rotation alone";
  }
}

TEST(Controller, ACopyOfAPlayingControllerPosesItsOwnNodes) {
  Roller r;
  r.roll();
  r.frames(15);  // a quarter second into "roll": the arm at x = 1
  // Cloned in the middle of the clip, so the copy has to carry on from 0.25 s and not start over.
  Node& copy = r.scene.instantiate(*r.scene.findByName("roller"));
  r.animator->setEnabled(false);  // the original stops where it is
  // The copy reaches 0.5 s, where the arm's key puts x at 2. Had it kept pointers to the
  // original's nodes, its own arm would still be at 1 and the original's would have moved.
  r.frames(15);
  EXPECT_NEAR(copy.find("arm")->localPosition().x, 2.0f, 1e-3f);
  EXPECT_NEAR(r.scene.findPath("roller/arm")->localPosition().x, 1.0f, 1e-3f);
}

TEST(ControllerData, MistakesAreRefusedAtLoadWithNodeComponentAndField) {
  // A valid state for the cases whose mistake is in the clips. Each of those defines a clip named
  // "roll", so the state's own reference holds and only the intended mistake is left to report.
  const std::string roll = R"({ "name": "roll", "clip": "roll" })";
  struct Case {
    const char* what;
    std::string states;
    std::string clips;
    const char* message;
  };
  const std::string where = R"(roller.json: node "roller": component "Animator": )";
  // Two kinds of check are covered. Mistakes inside one entry are reported with its index and
  // name, as in clip 0 ("roll"); references to other states, clips, nodes or operations are
  // reported by name alone.
  const Case cases[] = {
      {"a state's missing clip", R"([{ "name": "idle", "clip": "nope" }])", kClips,
       R"(field "states": state "idle" plays clip "nope", which is not in "clips")"},
      {"a transition to a missing state",
       R"([{ "name": "idle", "clip": "rest", "go": [{ "to": "run", "when": "walk" }] }])", kClips,
       R"(field "states": state "idle" goes to state "run", which is not in "states")"},
      {"an event calling a missing operation", "[" + roll + "]",
       R"([{ "name": "roll", "duration": 1, "events": [{ "time": 0.5, "call": "goupst" }] }])",
       R"(field "clips": clip "roll" calls "goupst", which no component on node "roller" has)"},
      {"a track's missing node", "[" + roll + "]",
       R"([{ "name": "roll", "duration": 1,
             "tracks": [{ "path": "arm/foot", "keys": [{ "time": 0, "position": [0, 0, 0] }] }] }])",
       R"(field "clips": clip "roll" moves "arm/foot", but node "roller" has no node at that path)"},
      {"an event beyond the clip's end", "[" + roll + "]",
       R"([{ "name": "roll", "duration": 1, "events": [{ "time": 1.5, "call": "tick" }] }])",
       R"(field "clips": clip 0 ("roll"): event 0: "time" 1.5 is outside the clip (0 to 1.0))"},
      {"keys out of time order", "[" + roll + "]",
       R"([{ "name": "roll", "duration": 1, "tracks": [{ "path": "arm",
             "keys": [{ "time": 0.5, "position": [0, 0, 0] }, { "time": 0.2, "position": [1, 0, 0] }] }] }])",
       R"(field "clips": clip 0 ("roll"): track 0: key 1: keys go in time order)"},
      {"a misspelt key", R"([{ "name": "idle", "clip": "rest", "looping": true }])", kClips,
       R"(field "states": state 0 ("idle"): no key "looping" (the keys are name, clip, loop, go))"},
      {"a transition without a condition",
       R"([{ "name": "idle", "clip": "rest", "go": [{ "to": "idle" }] }])", kClips,
       R"(field "states": state 0 ("idle"): transition 0: needs a condition)"},
      {"two states of one name",
       R"([{ "name": "idle", "clip": "rest" }, { "name": "idle", "clip": "roll" }])", kClips,
       R"(field "states": state 1 ("idle"): another state is named "idle")"},
      {"an object in place of the list", R"({ "name": "idle" })", kClips,
       R"(field "states": expects an array, got an object)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scene scene;
    registerTypes(scene);
    try {
      loadSceneText(scene, rollerScene(c.states, c.clips), "roller.json");
      // Reached only if the load went through. ADD_FAILURE records the failure without throwing,
      // so the handler below doesn't see it.
      ADD_FAILURE() << "loaded";
    } catch (const SceneFileError& e) {
      // rfind from position 0 is a prefix test: the message has to begin with this text and may go
      // on after it, as the case for a missing condition leaves room for.
      EXPECT_EQ(std::string(e.what()).rfind(where + c.message, 0), 0u) << e.what();
    }
  }
}

TEST(ControllerData, AFieldsValueWrittenBackKeepsTheController) {
  Scene scene;
  registerTypes(scene);
  loadSceneText(scene, rollerScene(kStates, kClips), "roller.json");
  const Animator& a = *scene.findByName("roller")->getComponent<Animator>();
  // What a script reading the fields and writing them back relies on.
  Animator copy;
  const FieldInfo& states = *Animator::staticType().findField("states");
  const FieldInfo& clips = *Animator::staticType().findField("clips");
  // An empty optional means the value was accepted. `copy` stands on no node and has no clips yet,
  // but its states already name some, so setting a field must not check such references.
  ASSERT_EQ(states.set(copy, states.get(a)), std::nullopt);
  ASSERT_EQ(clips.set(copy, clips.get(a)), std::nullopt);
  EXPECT_EQ(std::get<JsonText>(states.get(copy).data), std::get<JsonText>(states.get(a).data));
  ASSERT_EQ(copy.clips().size(), 2u);
  // The parsed clip is compared piece by piece, since its rotations are stored as quaternions and
  // not as the angles in the text.
  const AnimClip& roll = copy.clips()[1];
  ASSERT_EQ(roll.tracks.size(), 2u);
  ASSERT_EQ(roll.tracks[0].keys.size(), 3u);
  // The key at 1.0 gives only a rotation, so its position has to stay empty and not turn into
  // zero.
  EXPECT_FALSE(roll.tracks[0].keys[2].position);
  EXPECT_NEAR(std::abs(glm::dot(*roll.tracks[0].keys[2].rotation, eulerToQuat({0, 90, 0}))), 1.0f,
              1e-5f);
  ASSERT_EQ(roll.events.size(), 3u);
  EXPECT_EQ(roll.events[1].call, "refill") << "events in time order";
}

}  // namespace
}  // namespace gy
