#pragma once
// The navigation facility of a scene: a navigation mesh of the factory floor and a crowd of
// agents walking on it, over Recast/Detour. Add it with scene.addService<NavWorld>(scene) before
// the scene is made live; NavMeshAgent components find it through their scene.
//
// The mesh. The floor is flat (y = 0). Its walkable part is the floor rectangle less the
// footprints of the static obstacles: every solid (non-trigger) collider with no rigid body above
// it, switched on (enabled, on an active node), and not on an agent's node or below it. Each
// footprint is carved out of the floor and the floor is then shrunk by NavSettings::agentRadius all
// round, so an agent's centre on the mesh keeps its whole body off obstacles and inside the floor.
// The floor rectangle is NavSettings::floor when the scene gives one, else the bounds of the
// obstacles' footprints widened by NavSettings::margin (the factory's walls bound it). A scene
// without obstacles and without a given floor has no mesh: its agents stand still and no path is
// found.
//
// When it is built. Once the scene is live, at the first navigation phase or the first path
// query, whichever comes first, on the frame thread. It is rebuilt when a navigation phase finds
// the set of obstacles changed: a static collider shown or hidden, switched on or off, moved,
// resized, given or stripped of a rigid body (an expansion opened, a wall removed). Each phase
// compares a cheap stamp of every static collider (its node's transform version and shape numbers)
// with the last phase's, and only when a stamp differs works out the footprints and compares them
// with the ones the mesh was built from; the scene is walked for static colliders again only
// when its layout version moved (Scene::layoutVersion). The new mesh is built off the frame
// thread and takes over NavSettings::rebuildPhases phases later (counted in phases, so the same
// frames give the same walks); the old mesh serves agents and queries until then. A change
// found meanwhile is built once that one has landed. A rebuild keeps every agent and its
// destination: the agents join the new crowd where their nodes stand and their destinations
// are planned again.
//
// Each navigation phase (after the delayed calls, before animation), in this order:
//   1. the mesh follows the obstacles (built or rebuilt as above);
//   2. agents follow the code: an agent enabled since the last phase joins the crowd where its
//      node stands; a node moved by code (its x or z differs from where the crowd put it last,
//      also through a parent) warps its agent there; changed speeds and radii reach the crowd;
//      a new destination (or a warped agent's destination) is planned;
//   3. the crowd steps by the frame's deltaTime (Detour's steering, avoidance of and separation
//      from the other agents; obstacles are the mesh's edges). An agent that had no other
//      within its query range at the last step skips the avoidance;
//   4. nodes follow their agents: x and z from the crowd (y stays), and a turn about y towards
//      the agent's velocity of at most angularSpeed degrees per second; arrivals stop agents.
// The phase reads no clock but the frame's deltaTime and no random numbers: the same frames give
// the same walks.
//
// Paths. Both ends are snapped to the mesh within NavSettings::agentRadius plus two cells
// horizontally (a point by a wall or a machine's face still counts). A path is complete when it
// reaches the snapped destination. Otherwise it is partial: it ends at the reachable point
// nearest to the destination (Detour's DT_PARTIAL_RESULT; also for a destination inside an
// obstacle or off the floor), or it is empty when nothing can be reached at all (no mesh, or the
// start is off it by more than the snap). An agent with a partial path walks to its end and
// stops there, short of what it cannot reach. Nearing the end of its path an agent slows down so
// that its acceleration stops it at its stoppingDistance.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/service.hpp"

namespace gy {

class NavMeshAgent;

// The walkable floor as a rectangle in world (x, z).
struct FloorRect {
  glm::vec2 min{0.0f};
  glm::vec2 max{0.0f};
};

struct NavSettings {
  // How far the mesh keeps every agent's centre from obstacles and the floor's edge.
  float agentRadius = 0.5f;
  // The mesh's grain on the floor: outlines are followed to about a cell. A floor whose grid
  // would exceed 4 million cells is built at a coarser cell that keeps within that budget.
  float cellSize = 0.2f;
  // Walkable floor beyond the outermost obstacles when the scene gives no floor.
  float margin = 2.0f;
  // The walkable floor; by default the bounds of the obstacles widened by the margin.
  std::optional<FloorRect> floor;
  // Navigation phases the old mesh keeps serving after the obstacles changed, while the new one
  // is built off the frame thread (0: built in the phase that finds the change, on the frame
  // thread). At 60 frames a second the default gives the build a tenth of a second; a frame
  // that comes sooner (headless play) waits for it.
  int rebuildPhases = 6;
};

// A path on the floor, from the start (snapped onto the mesh) to the destination or, for a
// partial path, to the reachable point nearest to it. Points are at y = 0, in walking order.
struct NavPath {
  std::vector<glm::vec3> points;
  bool complete = false;  // it reaches the destination
  bool partial() const { return !complete; }
};

class NavWorld : public Service {
 public:
  explicit NavWorld(Scene& scene, NavSettings settings = {});  // runs in the navigation phase
  ~NavWorld() override;
  NavWorld(const NavWorld&) = delete;
  NavWorld& operator=(const NavWorld&) = delete;

  void run(Scene& scene) override;

  const NavSettings& settings() const { return settings_; }

  // [SECTION] Queries. They change no agent. Before the first navigation phase of a live scene
  // they build the mesh; after that they see it as the last phase left it.
  NavPath findPath(glm::vec3 from, glm::vec3 to);
  bool isReachable(glm::vec3 from, glm::vec3 to);

  // [SECTION] What the mesh and the crowd hold, for tests and benchmarks.
  bool hasMesh() const;
  std::uint64_t meshBuilds() const;
  std::size_t obstacleCount() const;  // the footprint pieces the mesh was carved with
  std::size_t polygonCount() const;
  // The grid the mesh was built on: its cells, and their size, coarser than
  // NavSettings::cellSize on a floor too large for the grid's budget (navmesh.cpp).
  std::size_t gridCells() const;
  float gridCellSize() const;
  std::size_t agentCount() const;      // agents switched on
  std::uint64_t pathsPlanned() const;  // destinations planned for agents, over the world's life

  struct Impl;

 private:
  friend class NavMeshAgent;
  void addAgent(NavMeshAgent& agent);
  void removeAgent(NavMeshAgent& agent);
  float remainingDistance(const NavMeshAgent& agent) const;
  bool crowdPlanning(const NavMeshAgent& agent) const;
  glm::vec3 velocity(const NavMeshAgent& agent) const;

  NavSettings settings_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace gy
