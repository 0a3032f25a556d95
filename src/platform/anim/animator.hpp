#pragma once
// An animation controller: parameters (bools and triggers by name), and, when the scene file
// gives it any, states that play clips and move between each other on those parameters.
//
// Parameters: a controller has a handful, so they live in a small flat vector searched by name.
// A parameter exists from the first time it is set; reading one that was never set gives false.
// A trigger stays set until a transition consumes it (consumeTrigger) or it is reset.
//
// [SECTION] States and clips, as written in a scene file
//
//   { "type": "Animator",
//     "states": [
//       { "name": "idle", "clip": "rest", "loop": true,
//         "go": [ { "to": "roll", "trigger": "roll" },
//                 { "to": "grab", "when": "loaded" } ] },
//       { "name": "roll", "clip": "roll", "go": [ { "to": "idle", "atEnd": true } ] },
//       { "name": "grab", "clip": "grab", "go": [ { "to": "idle", "unless": "loaded" } ] } ],
//     "clips": [
//       { "name": "roll", "duration": 1.2,
//         "tracks": [ { "path": "arm",
//                       "keys": [ { "time": 0, "position": [0, 0, 0], "rotation": [0, 0, 0] },
//                                 { "time": 0.6, "position": [0, 0.5, 0] },
//                                 { "time": 1.2, "rotation": [0, 90, 0] } ] } ],
//         "events": [ { "time": 0.4, "call": "goupt" }, { "time": 1.2, "call": "refill" } ] },
//       ... ] }
//
// A state: its "name", the "clip" it plays, "loop" (false by default: the clip holds its last
// pose), and "go", its transitions, tried in order once the frame's time has played; the first
// whose conditions all hold is taken (one a frame). A transition names its target state in "to"
// and one or more conditions: "when": bool (the bool is true), "unless": bool (it is false),
// "trigger": name (the trigger is set; taking the transition consumes it), "atEnd": true (the
// clip has played to its end, for a looping clip at least once in this state). The first state
// is where the controller starts; a state entered starts its clip from 0.
//
// A clip: "name", "duration" in seconds (at least kMinClipDuration), "tracks" and "events".
// A track moves the node at "path" below the controller's node ("arm/hand") through its "keys":
// each key has a "time" and a local "position", a local "rotation" (Euler degrees, as node
// rotations are written) or both; keys come in time order, from 0 to the duration. Between keys
// positions move in a straight line and rotations turn the short way (slerp); before the first
// key and after the last the nearest key holds. A channel with no keys leaves the node alone.
// An event at "time" (0 to the duration) "call"s an operation or routine by name on every
// component of the controller's own node that has one. It fires once each time the clip's time
// crosses it, also when one long frame crosses several (each fires, in time order), and again on
// each loop of a looping clip; an event at 0 fires as its state is entered.
//
// Checked at load: a state's clip, a transition's target, each track's node and each event's
// operation must exist; names of states and of clips are unique; a misspelt key is an error.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/component.hpp"
#include "platform/core/handle.hpp"
#include "platform/core/service.hpp"

namespace gy {

inline constexpr float kMinClipDuration = 0.01f;

struct AnimTransition {
  std::string to;
  std::string when;     // a bool that must be true; empty for none
  std::string unless;   // a bool that must be false; empty for none
  std::string trigger;  // a trigger that must be set, consumed when taken; empty for none
  bool atEnd = false;
};

struct AnimState {
  std::string name;
  std::string clip;
  bool loop = false;
  std::vector<AnimTransition> go;
};

struct AnimKey {
  float time = 0.0f;
  std::optional<glm::vec3> position;
  std::optional<glm::quat> rotation;
};

struct AnimTrack {
  std::string path;
  std::vector<AnimKey> keys;
};

struct AnimEvent {
  float time = 0.0f;
  std::string call;
};

struct AnimClip {
  std::string name;
  float duration = 1.0f;
  std::vector<AnimTrack> tracks;
  std::vector<AnimEvent> events;  // in time order (sorted when read)
};

using AnimStates = std::vector<AnimState>;
using AnimClips = std::vector<AnimClip>;

template <>
struct FieldTraits<AnimStates> {
  static constexpr ValueKind kind = ValueKind::Json;
  static Value get(const AnimStates& v);
  static std::optional<std::string> set(AnimStates& out, const Value& v);
};

template <>
struct FieldTraits<AnimClips> {
  static constexpr ValueKind kind = ValueKind::Json;
  static Value get(const AnimClips& v);
  static std::optional<std::string> set(AnimClips& out, const Value& v);
};

class Animator : public Component {
  GY_COMPONENT(Animator, Component)

 public:
  std::string controller;  // the controller's name in the game's assets (scene data)

  // None: a controller of parameters only. New states start over from the first.
  const AnimStates& states() const { return states_; }
  void setStates(AnimStates value);
  const AnimClips& clips() const { return clips_; }
  void setClips(AnimClips value);

  void setBool(std::string_view name, bool value);
  bool getBool(std::string_view name) const;

  void setTrigger(std::string_view name);
  void resetTrigger(std::string_view name);
  bool isTriggerSet(std::string_view name) const;
  // Clears a set trigger and says whether it was set: what a transition does when it fires.
  bool consumeTrigger(std::string_view name);

  // A trigger set before, or named by a transition of the states.
  bool isTrigger(std::string_view name) const;

  // A bool's value or whether a trigger is set; nullopt for a name never set. For the scenario
  // runner and tests, which read parameters by name.
  std::optional<bool> parameter(std::string_view name) const;

  enum class Kind : std::uint8_t { Bool, Trigger };
  struct Parameter {
    std::string name;
    Kind kind;
    bool value;
  };
  const std::vector<Parameter>& parameters() const { return params_; }

  // The state playing (the first state before the first step), or nullptr without states.
  const AnimState* currentState() const;
  // Seconds into the current state's clip (within one loop for a looping clip).
  float stateTime() const { return time_; }

  // One animation step of `dt` seconds: the clip's time plays (its events fire), a transition
  // may be taken, and the tracks pose their nodes. Nothing without states. The Animation
  // facility calls it each frame; tests may call it directly.
  void step(float dt);

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  Parameter* find(std::string_view name);
  const Parameter* find(std::string_view name) const;
  void set(std::string_view name, Kind kind, bool value);

  std::optional<std::string> checkStates() const;
  std::optional<std::string> checkClips() const;
  const AnimClip* clipNamed(std::string_view name) const;
  const AnimClip* currentClip() const;
  bool holds(const AnimTransition& t) const;
  void enter(std::size_t state);
  // Fires the current clip's events with times in (from, to], or only those at 0 when `atStart`.
  // False when an event has stopped this controller (its node hidden, say).
  bool fireEvents(const AnimClip& clip, float from, float to, bool atStart);
  void pose(const AnimClip& clip);

  std::vector<Parameter> params_;
  AnimStates states_;
  AnimClips clips_;
  int state_ = -1;  // -1 until the first step enters the first state
  float time_ = 0.0f;
  bool ended_ = false;  // the clip has played to its end in this state
  // The nodes of the tracks, clip by clip, resolved for the node in `posedFor_` (a clone resolves
  // its own).
  std::vector<std::vector<NodeRef>> targets_;
  NodeRef posedFor_;
};

// The animation phase: steps every active, enabled Animator with states each frame, after the
// delayed calls, by the clock's frame time (a fixed 1/60 s headless). Add it before the scene goes
// live: scene.addService<Animation>().
class Animation : public Service {
 public:
  Animation() : Service(FramePhase::Animation) {}
  void add(Animator& animator);
  void remove(Animator& animator);
  void run(Scene& scene) override;

 private:
  std::vector<Animator*> animators_;  // in the order they were enabled
  std::vector<Animator*> running_;    // this frame's copy: events may enable or hide animators
};

void registerAnimTypes(TypeRegistry& types);

}  // namespace gy
