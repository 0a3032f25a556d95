#include "platform/anim/animator.hpp"

#include <algorithm>

#include "platform/anim/route_follower.hpp"
#include "platform/core/node.hpp"
#include "platform/core/scene.hpp"
#include "platform/json/json_text.hpp"

namespace gy {

void Animator::describe(TypeBuilder<Animator>& t) {
  t.field("controller", &Animator::controller)
      .property("states", &Animator::states, &Animator::setStates)
      .checked([](const Animator& a) { return a.checkStates(); })
      .property("clips", &Animator::clips, &Animator::setClips)
      .checked([](const Animator& a) { return a.checkClips(); });
}

// The pointer holds only until `params_` grows, which `set` can cause.
Animator::Parameter* Animator::find(std::string_view name) {
  for (Parameter& p : params_)
    if (p.name == name) return &p;
  return nullptr;
}

const Animator::Parameter* Animator::find(std::string_view name) const {
  return const_cast<Animator*>(this)->find(name);
}

// Creates the parameter on first use. A later call of the other kind converts it: a bool set again
// as a trigger then reads false through `getBool`.
void Animator::set(std::string_view name, Kind kind, bool value) {
  if (Parameter* p = find(name)) {
    p->kind = kind;
    p->value = value;
  } else {
    params_.push_back({std::string(name), kind, value});
  }
}

void Animator::setBool(std::string_view name, bool value) {
  set(name, Kind::Bool, value);
}

bool Animator::getBool(std::string_view name) const {
  const Parameter* p = find(name);
  return p && p->kind == Kind::Bool && p->value;
}

void Animator::setTrigger(std::string_view name) {
  set(name, Kind::Trigger, true);
}

void Animator::resetTrigger(std::string_view name) {
  set(name, Kind::Trigger, false);
}

bool Animator::isTriggerSet(std::string_view name) const {
  const Parameter* p = find(name);
  return p && p->kind == Kind::Trigger && p->value;
}

// Returns true once per `setTrigger`: reading it clears it.
bool Animator::consumeTrigger(std::string_view name) {
  Parameter* p = find(name);
  if (!p || p->kind != Kind::Trigger || !p->value) return false;
  p->value = false;
  return true;
}

// A parameter that has been set is judged by its kind; one never set counts as a trigger if a
// transition names it as such.
bool Animator::isTrigger(std::string_view name) const {
  if (const Parameter* p = find(name)) return p->kind == Kind::Trigger;
  for (const AnimState& s : states_)
    for (const AnimTransition& t : s.go)
      if (t.trigger == name) return true;
  return false;
}

std::optional<bool> Animator::parameter(std::string_view name) const {
  const Parameter* p = find(name);
  return p ? std::optional<bool>(p->value) : std::nullopt;
}

// Parameters keep their values. The -1 makes the next `step` enter state 0 and fire its start
// events.
void Animator::setStates(AnimStates value) {
  states_ = std::move(value);
  state_ = -1;  // new states start over from the first
  time_ = 0.0f;
  ended_ = false;
}

// The cached target nodes are stored by clip index, so they mean nothing for a new list.
void Animator::setClips(AnimClips value) {
  clips_ = std::move(value);
  targets_.clear();
  posedFor_ = NodeRef();
}

// [SECTION] Load-time checks

const AnimClip* Animator::clipNamed(std::string_view name) const {
  for (const AnimClip& c : clips_)
    if (c.name == name) return &c;
  return nullptr;
}

// Returns the first problem found as text, or nothing when every clip and target state name
// resolves.
std::optional<std::string> Animator::checkStates() const {
  for (const AnimState& s : states_) {
    if (!clipNamed(s.clip))
      return "state " + inQuotes(s.name) + " plays clip " + inQuotes(s.clip) +
             ", which is not in \"clips\"";
    for (const AnimTransition& t : s.go)
      if (std::none_of(states_.begin(), states_.end(),
                       [&](const AnimState& o) { return o.name == t.to; }))
        return "state " + inQuotes(s.name) + " goes to state " + inQuotes(t.to) +
               ", which is not in \"states\"";
  }
  return std::nullopt;
}

// Looks up track paths and event operations on the real node, so its children and components must
// be in place before this runs.
std::optional<std::string> Animator::checkClips() const {
  for (const AnimClip& c : clips_) {
    for (const AnimTrack& t : c.tracks)
      if (!node().find(t.path))
        return "clip " + inQuotes(c.name) + " moves " + inQuotes(t.path) + ", but node " +
               inQuotes(node().path()) + " has no node at that path";
    for (const AnimEvent& e : c.events) {
      const bool someone =
          std::any_of(node().components().begin(), node().components().end(),
                      [&](const auto& comp) { return comp->type().findOp(e.call) != nullptr; });
      if (!someone)
        return "clip " + inQuotes(c.name) + " calls " + inQuotes(e.call) +
               ", which no component on node " + inQuotes(node().path()) + " has";
    }
  }
  return std::nullopt;
}

// [SECTION] Playing

const AnimState* Animator::currentState() const {
  // Before the first step `state_` is -1 and the first state is reported.
  if (states_.empty()) return nullptr;
  return &states_[state_ < 0 ? 0 : static_cast<std::size_t>(state_)];
}

const AnimClip* Animator::currentClip() const {
  const AnimState* s = currentState();
  return s ? clipNamed(s->clip) : nullptr;
}

// All the conditions that are filled in must hold together; a transition with none holds at once.
bool Animator::holds(const AnimTransition& t) const {
  if (!t.when.empty() && !getBool(t.when)) return false;
  if (!t.unless.empty() && getBool(t.unless)) return false;
  if (!t.trigger.empty() && !isTriggerSet(t.trigger)) return false;
  if (t.atEnd && !ended_) return false;
  return true;
}

// The interval leaves out `from` and includes `to`, so an event on a frame boundary fires once:
// stepping 0 to 0.5 and then 0.5 to 1 fires an event at 0.5 in the first step only. Events at time
// 0 or earlier need the separate `atStart` call. False means an event turned this animator off.
bool Animator::fireEvents(const AnimClip& clip, float from, float to, bool atStart) {
  // Indices, not iterators: an operation may add components to the node.
  for (std::size_t i = 0; i < clip.events.size(); ++i) {
    const AnimEvent& e = clip.events[i];
    const bool due = atStart ? e.time <= 0.0f : (e.time > from && e.time <= to);
    if (!due) continue;
    Node& n = node();
    for (std::size_t k = 0; k < n.components().size(); ++k)
      n.components()[k]->call(e.call);
    if (!isActiveAndEnabled()) return false;
  }
  return true;
}

void Animator::enter(std::size_t state) {
  state_ = static_cast<int>(state);
  time_ = 0.0f;
  ended_ = false;
}

void Animator::step(float dt) {
  if (states_.empty()) return;
  if (state_ < 0 || static_cast<std::size_t>(state_) >= states_.size()) {
    enter(0);
    if (const AnimClip* clip = currentClip(); clip && !fireEvents(*clip, 0.0f, 0.0f, true)) return;
  }
  const AnimClip* clip = currentClip();
  if (!clip) return;  // refused at load; a script may still set a broken controller
  const bool loop = currentState()->loop;

  // The frame's time plays; every event it crosses fires, in time order, loop after loop.
  float remaining = std::max(dt, 0.0f);
  // The floor must be above zero: each pass of a looping clip takes `duration` off `remaining`,
  // and with zero the loop would not end.
  const float duration = std::max(clip->duration, kMinClipDuration);
  while (true) {
    if (!loop) {
      // A finished clip stays at `duration`, so in later frames `from` equals `to` and no event
      // fires again, while `ended_` stays true.
      const float to = std::min(time_ + remaining, duration);
      const float from = time_;
      time_ = to;
      if (to >= duration) ended_ = true;
      if (!fireEvents(*clip, from, to, false)) return;
      break;
    }
    // Strictly less, so landing exactly on the end counts as a finished loop. For a duration of 1,
    // a time of 0.8 and a frame of 0.5, the first pass plays 0.8 to 1 and leaves 0.3, which the
    // second pass plays from the start.
    if (time_ + remaining < duration) {
      const float from = time_;
      time_ += remaining;
      if (!fireEvents(*clip, from, time_, false)) return;
      break;
    }
    const float from = time_;
    remaining -= duration - time_;
    time_ = 0.0f;
    // Stays set until another state is entered, so an `atEnd` transition can leave a looping clip
    // at any time after its first full loop.
    ended_ = true;
    if (!fireEvents(*clip, from, duration, false)) return;
    if (!fireEvents(*clip, 0.0f, 0.0f, true)) return;
  }

  // The clip's pose for the time played, its last pose when it has just ended; then one
  // transition a frame, the first whose conditions hold, and the new clip's first pose.
  pose(*clip);
  for (const AnimTransition& t : currentState()->go) {
    if (!holds(t)) continue;
    // Cleared only when its transition is taken; a trigger held back by another condition keeps
    // waiting.
    if (!t.trigger.empty()) consumeTrigger(t.trigger);
    const auto target = std::find_if(states_.begin(), states_.end(),
                                     [&](const AnimState& s) { return s.name == t.to; });
    if (target == states_.end()) break;
    // The new clip starts at time 0 and plays on from the next step.
    enter(static_cast<std::size_t>(target - states_.begin()));
    const AnimClip* next = currentClip();
    if (next && fireEvents(*next, 0.0f, 0.0f, true)) pose(*next);
    break;
  }
}

namespace {

// The key value at time t: the nearest key outside the keys, blended between two.
template <class T, class Get, class Blend>
std::optional<T> sample(const std::vector<AnimKey>& keys, float t, Get get, Blend blend) {
  // Keys must be in time order, since the scan stops at the first one past `t`. Keys without this
  // channel are skipped, so position and rotation keys can share a list. With values 10 at time 0
  // and 20 at time 2, `t` = 0.5 gives f = 0.25 and blends to 12.5.
  const AnimKey* before = nullptr;
  for (const AnimKey& k : keys) {
    const std::optional<T> v = get(k);
    if (!v) continue;
    if (k.time <= t || !before) {
      if (k.time >= t) return v;  // at or before the first key
      before = &k;
      continue;
    }
    const float span = k.time - before->time;
    const float f = span > 0.0f ? (t - before->time) / span : 1.0f;
    return blend(*get(*before), *v, f);
  }
  // Past the last key its value holds; a track without this channel yields nothing.
  return before ? get(*before) : std::nullopt;
}

}  // namespace

void Animator::pose(const AnimClip& clip) {
  // The cached handles were found from one particular node, so they are dropped when the animator
  // sits on a different one.
  if (!(posedFor_ == NodeRef(&node()))) {
    targets_.assign(clips_.size(), {});
    posedFor_ = NodeRef(&node());
  }
  if (targets_.size() != clips_.size()) targets_.assign(clips_.size(), {});
  // The index comes from the clip's address, so `clip` must be an element of `clips_`, not a copy.
  std::vector<NodeRef>& nodes = targets_[static_cast<std::size_t>(&clip - clips_.data())];
  // Paths are looked up once per clip. One that finds no node is kept as an empty handle and
  // skipped, not searched for again.
  if (nodes.size() != clip.tracks.size()) {
    nodes.clear();
    for (const AnimTrack& t : clip.tracks)
      nodes.push_back(NodeRef(node().find(t.path)));
  }
  for (std::size_t i = 0; i < clip.tracks.size(); ++i) {
    Node* n = nodes[i].get();
    if (!n) continue;
    const std::vector<AnimKey>& keys = clip.tracks[i].keys;
    // Each channel is written only when the track has keys for it, so a track that just rotates
    // leaves the position alone.
    if (auto p = sample<glm::vec3>(
            keys, time_, [](const AnimKey& k) { return k.position; },
            [](glm::vec3 a, glm::vec3 b, float f) { return glm::mix(a, b, f); }))
      n->setLocalPosition(*p);
    if (auto q = sample<glm::quat>(
            keys, time_, [](const AnimKey& k) { return k.rotation; },
            [](glm::quat a, glm::quat b, float f) { return glm::slerp(a, b, f); }))
      n->setLocalRotation(*q);
  }
}

void Animator::onEnable() {
  if (Animation* a = scene().findService<Animation>()) a->add(*this);
}

void Animator::onDisable() {
  if (Animation* a = scene().findService<Animation>()) a->remove(*this);
}

// Removing an animator that is not in the list does nothing, so it does not matter whether
// `onDisable` ran before.
void Animator::onDestroy() {
  if (Animation* a = scene().findService<Animation>()) a->remove(*this);
}

// [SECTION] The animation phase

void Animation::add(Animator& animator) {
  // A second entry would step the animator twice a frame.
  if (std::find(animators_.begin(), animators_.end(), &animator) == animators_.end())
    animators_.push_back(&animator);
}

void Animation::remove(Animator& animator) {
  animators_.erase(std::remove(animators_.begin(), animators_.end(), &animator), animators_.end());
}

void Animation::run(Scene& scene) {
  const float dt = scene.clock().frameTime();
  // Iterates over a copy, because events can enable or disable animators and so change
  // `animators_`. One added during the loop is first stepped in the next run.
  running_ = animators_;
  // Nodes are recycled only at the end of the frame, so every pointer here is alive; one hidden
  // or disabled by an event earlier this frame is skipped.
  for (Animator* a : running_)
    if (a->isActiveAndEnabled()) a->step(dt);
}

void registerAnimTypes(TypeRegistry& types) {
  types.add<Animator>();
  types.add<RouteFollower>();
}

}  // namespace gy
