#include "platform/anim/route_follower.hpp"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/core/math.hpp"
#include "platform/core/node.hpp"
#include "platform/core/scene.hpp"
#include "platform/json/json_text.hpp"

namespace gy {

using nlohmann::json;

namespace {

// [SECTION] Reading `stops`: each mistake reads as where it is and what is wrong,
//   stop 1: "wait" -1 is below 0

const char* const kStopKeys[] = {"at", "set", "call", "wait"};

// Returns the first mistake, or nullopt. On a mistake `out` may be half filled; readStops adds a
// stop to its list only after success.
std::optional<std::string> readStop(const json& j, const std::string& what, RouteStop& out) {
  if (!j.is_object()) return what + ": expects an object, got " + jsonKindName(j);
  for (const auto& item : j.items())
    if (std::none_of(std::begin(kStopKeys), std::end(kStopKeys),
                     [&](const char* k) { return item.key() == k; }))
      return what + ": no key " + inQuotes(item.key()) + " (the keys are at, set, call, wait)";

  if (!j.contains("at")) return what + ": needs \"at\"";
  const json& at = j["at"];
  // A whole number is required, so 1.0 is refused, and its size is tested before the narrowing to
  // int. An index such as -1 passes here; checkStops, which knows the route, refuses it.
  if (!at.is_number_integer() || std::abs(at.get<double>()) > kMaxWorldValue)
    return what + ": \"at\" expects a waypoint index, got " + at.dump();
  out.at = at.get<int>();

  if (j.contains("set")) {
    const json& set = j["set"];
    if (!set.is_object()) return what + ": \"set\" expects an object, got " + jsonKindName(set);
    for (const auto& flag : set.items()) {
      if (!flag.value().is_boolean())
        return what + ": \"set\": " + inQuotes(flag.key()) + " expects true or false, got " +
               jsonKindName(flag.value());
      // The library's objects iterate in key order, so flags are stored, and later set, by name
      // and not in the order written.
      out.set.emplace_back(flag.key(), flag.value().get<bool>());
    }
  }

  if (j.contains("call")) {
    const json& call = j["call"];
    if (!call.is_array()) return what + ": \"call\" expects an array, got " + jsonKindName(call);
    for (const json& name : call) {
      if (!name.is_string() || name.get<std::string>().empty())
        return what + ": \"call\" expects names of operations, got " + name.dump();
      out.call.push_back(name.get<std::string>());
    }
  }

  if (j.contains("wait")) {
    const json& wait = j["wait"];
    if (!wait.is_number()) return what + ": \"wait\" expects seconds, got " + jsonKindName(wait);
    if (wait.get<double>() < 0.0) return what + ": \"wait\" " + wait.dump() + " is below 0";
    if (wait.get<double>() > kMaxWorldValue)
      return what + ": \"wait\" is beyond " + json(kMaxWorldValue).dump() + " s";
    out.wait = wait.get<float>();
  }
  return std::nullopt;
}

// No text at all is no stops.
std::optional<std::string> readStops(const JsonText& text, std::vector<RouteStop>& out) {
  // A mistake further on leaves the stops before it in `out`, so the caller must not use the list
  // after an error.
  out.clear();
  if (text.text.empty()) return std::nullopt;
  const json list = json::parse(text.text, nullptr, /*allow_exceptions=*/false);
  if (list.is_discarded()) return "bad JSON";
  if (!list.is_array()) return std::string("expects an array, got ") + jsonKindName(list);
  for (std::size_t i = 0; i < list.size(); ++i) {
    const std::string what = "stop " + std::to_string(i);
    RouteStop stop;
    if (auto err = readStop(list[i], what, stop)) return err;
    // One stop per waypoint, because stopAt returns the first match and a second would be ignored.
    for (const RouteStop& earlier : out)
      if (earlier.at == stop.at)
        return what + ": another stop is at waypoint " + std::to_string(stop.at);
    out.push_back(std::move(stop));
  }
  return std::nullopt;
}

// Asks for the same thing as runStop: a field of that name whose kind is Bool. The two tests must
// stay alike, or a stop could pass the check and then set nothing.
bool someoneHasBool(const Node& n, const std::string& name) {
  return std::any_of(n.components().begin(), n.components().end(), [&](const auto& c) {
    const FieldInfo* f = c->type().findField(name);
    return f && f->kind == ValueKind::Bool;
  });
}

bool someoneHasOp(const Node& n, const std::string& name) {
  return std::any_of(n.components().begin(), n.components().end(),
                     [&](const auto& c) { return c->type().findOp(name) != nullptr; });
}

}  // namespace

void RouteFollower::describe(TypeBuilder<RouteFollower>& t) {
  t.field("waypoints", &RouteFollower::waypoints)
      .field("speed", &RouteFollower::speed)
      .field("turning", &RouteFollower::turning)
      .field("loop", &RouteFollower::loop)
      .field("playOnStart", &RouteFollower::playOnStart)
      .field("stops", &RouteFollower::stops)
      .checked([](const RouteFollower& f) { return f.checkStops(); })
      .op("play", &RouteFollower::play)
      .op("pause", &RouteFollower::pause);
}

std::optional<std::string> RouteFollower::checkStops() const {
  std::vector<RouteStop> read;
  if (auto err = readStops(stops, read)) return err;
  const std::string on = " component on node " + inQuotes(node().path());
  for (std::size_t i = 0; i < read.size(); ++i) {
    const RouteStop& s = read[i];
    const std::string what = "stop " + std::to_string(i) + " (at " + std::to_string(s.at) + ")";
    // With three waypoints, a stop at 3 is refused as not among "waypoints 0 to 2".
    if (s.at < 0 || static_cast<std::size_t>(s.at) >= waypoints.size())
      return what + ": waypoint " + std::to_string(s.at) + " is not on the route (" +
             (waypoints.empty() ? std::string("it has no waypoints")
                                : "waypoints 0 to " + std::to_string(waypoints.size() - 1)) +
             ")";
    for (const auto& [name, value] : s.set)
      if (!someoneHasBool(node(), name))
        return what + ": sets " + inQuotes(name) + ", which no" + on + " has as a bool field";
    for (const std::string& name : s.call)
      if (!someoneHasOp(node(), name))
        return what + ": calls " + inQuotes(name) + ", which no" + on + " has";
  }
  return std::nullopt;
}

// [SECTION] Driving

void RouteFollower::play() {
  // Only a route that ran out starts again from waypoint 0. After a pause the target and any wait
  // left are kept.
  if (ended_) {
    ended_ = false;
    target_ = 0;
  }
  playing_ = true;
}

void RouteFollower::pause() {
  playing_ = false;
}

void RouteFollower::start() {
  if (playOnStart) play();
}

void RouteFollower::update() {
  if (!playing_ || waypoints.empty()) return;
  const float dt = scene().clock().deltaTime();
  // The frame that ends a wait only picks the next waypoint; moving resumes a frame later. With a
  // wait of 0.5 and frames of 0.2, waitLeft_ goes 0.3, 0.1, -0.1, and the fourth frame drives.
  if (waiting_) {
    waitLeft_ -= dt;
    if (waitLeft_ > 0.0f) return;
    waiting_ = false;
    headOn();
    return;
  }
  if (Node* to = liveTarget()) drive(*to, dt);
}

Node* RouteFollower::liveTarget() {
  // A script may have shortened the route.
  if (target_ < 0 || static_cast<std::size_t>(target_) >= waypoints.size()) target_ = 0;
  if (Node* n = waypoints[static_cast<std::size_t>(target_)].get()) return n;
  // The target's node is gone, so the route skips ahead, which may also end it.
  if (!headOn()) return nullptr;
  return waypoints[static_cast<std::size_t>(target_)].get();  // nullptr when none is left
}

void RouteFollower::drive(const Node& to, float dt) {
  Node& self = node();
  const glm::vec3 from = self.position();
  const glm::vec3 goal{to.position().x, from.y, to.position().z};
  const glm::vec3 travel = goal - from;
  const float step = std::max(speed, 0.0f) * dt;

  // Skipped at the goal, where `travel` gives no direction to look in.
  if (turning > 0.0f && !vecEqual(goal, from))
    self.setRotation(slerpClamped(self.rotation(), lookRotation(travel), turning * dt));

  // Landing exactly on the goal avoids overshooting. At speed 2 and a frame of 0.1 the step is
  // 0.2; with 0.15 to go the node stops at the goal and the other 0.05 is dropped.
  if (glm::length(travel) <= step) {
    self.setPosition(goal);
    arrive();
  } else {
    self.setPosition(moveTowards(from, goal, step));
  }
}

void RouteFollower::arrive() {
  const int at = target_;
  // Reaching the last waypoint counts as a lap even when the route does not loop.
  if (static_cast<std::size_t>(at) + 1 == waypoints.size()) ++laps_;
  float wait = 0.0f;
  if (const RouteStop* stop = stopAt(at)) {
    runStop(*stop);
    wait = stop->wait;
  }
  if (wait > 0.0f) {
    waiting_ = true;
    waitLeft_ = wait;
    return;
  }
  headOn();
}

// False means the route ran out with `loop` off. The tries are bounded by the route's length, so a
// loop whose nodes are all gone still returns, with true; liveTarget therefore checks the node
// again.
bool RouteFollower::headOn() {
  for (std::size_t tried = 0; tried < waypoints.size(); ++tried) {
    if (static_cast<std::size_t>(target_) + 1 < waypoints.size()) {
      ++target_;
    } else if (loop) {
      target_ = 0;
    } else {
      playing_ = false;
      ended_ = true;
      return false;
    }
    if (waypoints[static_cast<std::size_t>(target_)].get()) break;
  }
  return true;
}

// [SECTION] Stops

const RouteStop* RouteFollower::stopAt(int at) {
  if (readFrom_ != stops.text) {
    // Remembered before parsing, so broken text is logged once and not at each arrival.
    readFrom_ = stops.text;
    // Refused at load; a script may still write broken stops, which then do nothing.
    if (auto err = readStops(stops, read_)) {
      scene().log().write(node().path() + ": RouteFollower: field \"stops\": " + *err);
      read_.clear();
    }
  }
  for (const RouteStop& s : read_)
    if (s.at == at) return &s;
  return nullptr;
}

void RouteFollower::runStop(const RouteStop& stop) {
  // Indices, not iterators: an operation may add components to the node.
  Node& n = node();
  // All flags are set before the first call, so the operations see them.
  for (const auto& [name, value] : stop.set)
    for (std::size_t k = 0; k < n.components().size(); ++k) {
      Component& c = *n.components()[k];
      if (const FieldInfo* f = c.type().findField(name); f && f->kind == ValueKind::Bool)
        f->set(c, value);
    }
  for (const std::string& name : stop.call)
    for (std::size_t k = 0; k < n.components().size(); ++k)
      n.components()[k]->call(name);
}

}  // namespace gy
