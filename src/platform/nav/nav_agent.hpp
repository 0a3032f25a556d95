#pragma once
// An agent that walks its node across the navigation mesh to a destination (see nav_world.hpp
// for when the crowd steps and how the node follows).
//
// The agent is in the crowd while the component is enabled on an active node. Switched off, it
// leaves the crowd and keeps its destination (pathPending() meanwhile); switched on again, it
// joins where its node stands and walks on. A destination is kept until another is set; setting the
// same one again changes nothing (no new plan). A new destination is planned at the next navigation
// phase; until then pathPending() is true.
//
// Arrival: hasArrived() once the agent is within stoppingDistance (at least kArrivalDistance) of
// its destination along the path; the agent then stops. A destination that cannot be reached
// gives a partial path: isPathPartial() is true, the agent walks to the reachable point nearest
// to it and stops there, and hasArrived() stays false. An agent moved by code (warp, or its node
// set) walks on from there to the same destination.

#include <glm/glm.hpp>

#include "platform/core/component.hpp"

namespace gy {

class NavWorld;

// The least stoppingDistance: the crowd slows down towards the end of a path and would take long
// to cover the last few hundredths.
inline constexpr float kArrivalDistance = 0.1f;

namespace nav_detail {
struct AgentRecord;
// The crowd's record behind an agent; a copy of the component (a clone of the node) gets its
// own when it is switched on.
class RecordLink {
 public:
  RecordLink() = default;
  RecordLink(const RecordLink&) {}
  RecordLink& operator=(const RecordLink&) { return *this; }
  RecordLink& operator=(AgentRecord* r) {
    record_ = r;
    return *this;
  }
  AgentRecord* get() const { return record_; }

 private:
  AgentRecord* record_ = nullptr;
};
}  // namespace nav_detail

class NavMeshAgent : public Component {
  GY_COMPONENT(NavMeshAgent, Component)

 public:
  float speed = 3.5f;           // the most, in units per second
  float acceleration = 8.0f;    // units per second squared
  float angularSpeed = 360.0f;  // the node's turn towards its velocity, degrees per second
  float stoppingDistance = 0.0f;
  float radius = 0.5f;  // how far it keeps from other agents

  void setDestination(glm::vec3 target);
  // The last destination set (y as given), or the origin when none was.
  glm::vec3 destination() const { return destination_; }
  bool hasDestination() const { return hasDestination_; }

  // Along the path, from the agent to where it will stop (the destination, or the end of a
  // partial path): 0 without a destination, infinity while the path is pending.
  float remainingDistance() const;
  bool hasArrived() const;
  // A destination is set and its path is not yet there: planned at the next navigation phase,
  // or still being searched by the crowd.
  bool pathPending() const;
  // The destination cannot be reached: the agent goes only as far as the mesh lets it.
  bool isPathPartial() const;
  // The crowd's velocity of the agent (y = 0); zero while it is not in the crowd.
  glm::vec3 velocity() const;

  // Puts the node at `position` at once; its agent follows from there at the next navigation
  // phase, walking on to its destination.
  void warp(glm::vec3 position);

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  friend class NavWorld;
  enum class Plan {
    None,     // no destination
    Pending,  // a destination waits for the next navigation phase
    Walking,  // on a complete path
    Arrived,
    Partial,  // on (or at the end of) a partial path
  };

  glm::vec3 destination_{0.0f};
  bool hasDestination_ = false;
  Plan plan_ = Plan::None;
  nav_detail::RecordLink record_;
};

}  // namespace gy
