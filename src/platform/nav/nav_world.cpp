#include "platform/nav/nav_world.hpp"

#include <algorithm>
#include <cmath>
#if !defined(__EMSCRIPTEN__)
#include <future>
#endif
#include <limits>
#include <string>

#include <recastnavigation/DetourCrowd.h>

#include "platform/core/node.hpp"
#include "platform/core/scene.hpp"
#include "platform/nav/nav_agent.hpp"
#include "platform/nav/navmesh.hpp"
#include "platform/nav/obstacles.hpp"

namespace gy {

using nav_detail::AgentRecord;
using nav_detail::kFloorY;

namespace nav_detail {

// The crowd's side of an agent.
struct AgentRecord {
  NavMeshAgent* agent = nullptr;
  int crowdIndex = -1;  // -1 until it joins the (current) crowd
  // The node's (x, z) as the crowd last left it: anything else is a move by code.
  glm::vec2 placed{0.0f};
  bool replan = false;         // its destination is planned again at this phase (joined, warped)
  dtCrowdAgentParams given{};  // what the crowd was last told, to pass on changes
  glm::vec3 end{0.0f};         // where its path ends
  // Along the path to its end as the last phase left it; infinite while it has no path.
  float remaining = std::numeric_limits<float>::infinity();
};

}  // namespace nav_detail

namespace {

constexpr int kFirstCapacity = 32;
// A node this far (x, z) from where the crowd put it was moved by code.
constexpr float kMovedByCode = 1e-4f;
// Slower than this the node keeps its heading (a stopping agent's last crumbs of velocity).
constexpr float kTurnSpeed = 0.05f;
constexpr int kMaxCorners = 256;

bool sameParams(const dtCrowdAgentParams& a, const dtCrowdAgentParams& b) {
  return a.radius == b.radius && a.maxAcceleration == b.maxAcceleration &&
         a.maxSpeed == b.maxSpeed && a.updateFlags == b.updateFlags;
}

// The crowd's avoidance samples velocities round the one the agent wants, in rings of
// directions refined a few times over; these are Detour's lightest adaptive settings, which
// steer a walker round the others on the factory's floor as well as the defaults at a seventh
// of the samples.
constexpr unsigned char kAvoidanceDivisions = 5;
constexpr unsigned char kAvoidanceRings = 2;
constexpr unsigned char kAvoidanceDepth = 1;

struct CrowdFree {
  void operator()(dtCrowd* c) const { dtFreeCrowd(c); }
};

glm::vec2 flat(glm::vec3 v) {
  return {v.x, v.z};
}
bool finite(glm::vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.z);
}

// The crowd's parameters for an agent `remaining` from the end of its path. Near the end its top
// speed is the one from which its acceleration can still stop it at its stopping distance: the
// crowd's own slowing down only starts two radii from the end, too late for a long stopping
// distance. An agent avoids the others only while one is within its query range (`avoid`):
// alone, the avoidance would only sample velocities against the mesh's edges, which its corridor
// already keeps it off.
dtCrowdAgentParams paramsOf(const NavMeshAgent& a, float remaining, bool avoid) {
  dtCrowdAgentParams p{};
  p.radius = std::max(a.radius, 0.0f);
  p.height = 2.0f;
  p.maxAcceleration = std::max(a.acceleration, 0.0f);
  const float braking = std::max(remaining - std::max(a.stoppingDistance, 0.0f), 0.0f);
  p.maxSpeed = std::min(std::max(a.speed, 0.0f), std::sqrt(2.0f * p.maxAcceleration * braking));
  p.collisionQueryRange = std::max(p.radius, 0.1f) * 12.0f;
  p.pathOptimizationRange = std::max(p.radius, 0.1f) * 30.0f;
  p.separationWeight = 2.0f;
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                  DT_CROWD_SEPARATION;
  if (avoid) p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
  p.obstacleAvoidanceType = 0;
  p.queryFilterType = 0;
  return p;
}

// Turns the node about world y towards the heading of `v` (x, z), by at most `maxRadians`.
void turnTowards(Node& n, glm::vec2 v, float maxRadians) {
  if (glm::dot(v, v) < kTurnSpeed * kTurnSpeed || !(maxRadians > 0.0f)) return;
  const glm::quat q = n.rotation();
  const glm::vec3 f = q * glm::vec3(0.0f, 0.0f, 1.0f);
  if (f.x * f.x + f.z * f.z < 1e-8f) return;
  const float turn = std::remainder(std::atan2(v.x, v.y) - std::atan2(f.x, f.z), 6.28318531f);
  const float step = std::clamp(turn, -maxRadians, maxRadians);
  if (step != 0.0f) n.setRotation(glm::angleAxis(step, glm::vec3(0.0f, 1.0f, 0.0f)) * q);
}

// The mesh of the floor less the obstacles, if there is a floor.
std::unique_ptr<nav_detail::NavMesh> meshOf(const NavSettings& settings,
                                            const std::vector<nav_detail::Outline>& obstacles,
                                            Log& log) {
  if (auto floor = nav_detail::floorOf(settings, obstacles))
    return nav_detail::buildNavMesh(settings, *floor, obstacles, log);
  return nullptr;
}

}  // namespace

struct NavWorld::Impl {
  explicit Impl(Scene& s) : scene(s) {}

  Scene& scene;
  const NavSettings* settings = nullptr;
  std::unique_ptr<nav_detail::NavMesh> mesh;
  bool built = false;  // the mesh has been worked out once the scene was live
  std::uint64_t builds = 0;
  std::vector<nav_detail::ColliderStamp> stamps, seen;
  nav_detail::ObstacleScan scan;
  // carved: what the mesh was built from; wanted: the footprints as the scene has them now.
  std::vector<nav_detail::Outline> outlines, carved, wanted;
  // A new mesh being built off the frame thread while the old one serves.
  struct PendingBuild {
    std::vector<nav_detail::Outline> outlines;  // what it is carved from
    Log log;                                    // Recast's messages, for the scene's log
    int phasesLeft = 0;                         // navigation phases until it takes over
#if !defined(__EMSCRIPTEN__)
    std::future<std::unique_ptr<nav_detail::NavMesh>> mesh;  // last: joined first when dropped
#endif
  };
  std::unique_ptr<PendingBuild> pending;
  std::unique_ptr<dtCrowd, CrowdFree> crowd;
  int capacity = kFirstCapacity;
  float crowdRadius = 0.0f;
  std::vector<std::unique_ptr<AgentRecord>> agents;  // in the order they were switched on
  std::uint64_t planned = 0;

  // Two cells of the mesh's grid, which a very large floor makes coarser than the settings'.
  float snap() const {
    return settings->agentRadius + 2.0f * (mesh ? mesh->cellSize : settings->cellSize);
  }
  void refreshMesh();
  void startBuild();
  void landBuild();
  void adopt(std::unique_ptr<nav_detail::NavMesh> m);
  void makeCrowd();
  void nowhereToGo();
  void followCode();
  void join(AgentRecord& r);
  void plan(AgentRecord& r);
  void followCrowd(float dt);
  float remaining(const AgentRecord& r);
};

NavWorld::NavWorld(Scene& scene, NavSettings settings)
    : Service(FramePhase::Navigation),
      settings_(std::move(settings)),
      impl_(std::make_unique<Impl>(scene)) {
  impl_->settings = &settings_;
}

NavWorld::~NavWorld() {
  for (auto& r : impl_->agents)
    r->agent->record_ = nullptr;
  impl_->crowd.reset();    // before the mesh it walks on
  impl_->pending.reset();  // a build under way is waited for
}

// [SECTION] The navigation phase

void NavWorld::run(Scene& scene) {
  Impl& w = *impl_;
  if (!scene.isLive()) return;
  w.refreshMesh();  // Step 1
  if (!w.crowd) {
    w.nowhereToGo();
    return;
  }
  w.followCode();  // Step 2
  const float dt = scene.clock().deltaTime();
  if (dt > 0.0f) w.crowd->update(dt, nullptr);  // Step 3
  w.followCrowd(dt);                            // Step 4
}

// Step 1: the obstacles as stamps; their footprints only when a stamp changed; a new mesh only
// when the footprints did. The first mesh is built at once; a later one off the frame thread,
// taking over NavSettings::rebuildPhases phases after the change was found.
void NavWorld::Impl::refreshMesh() {
  nav_detail::stampObstacles(scene, stamps, scan);
  if (!built || stamps != seen) {
    seen.swap(stamps);
    nav_detail::outlinesOf(seen, outlines);
    if (!built) {
      built = true;
      wanted = outlines;
      carved = outlines;
      adopt(meshOf(*settings, carved, scene.log()));
      return;
    }
    if (outlines != wanted) {
      wanted.swap(outlines);
      if (!pending && wanted != carved) startBuild();
    }
  }
  landBuild();
}

// The build reads only its own copies (the settings, the footprints, its log), so it can run on
// another thread while the frames go on. Where it lands is counted in phases, never in time: the
// same frames give the same walks however fast the machine builds.
void NavWorld::Impl::startBuild() {
  pending = std::make_unique<PendingBuild>();
  pending->outlines = wanted;
  pending->phasesLeft = std::max(settings->rebuildPhases, 0);
#if !defined(__EMSCRIPTEN__)
  PendingBuild* p = pending.get();
  pending->mesh = std::async(p->phasesLeft > 0 ? std::launch::async : std::launch::deferred,
                             [p, copy = *settings] { return meshOf(copy, p->outlines, p->log); });
#endif
}

// The pending mesh takes over once its phases have passed (waiting for it if the build is not
// done yet); if the floor changed again meanwhile, the next build starts.
void NavWorld::Impl::landBuild() {
  if (!pending || pending->phasesLeft-- > 0) return;
#if defined(__EMSCRIPTEN__)
  // The page has no second thread: the build runs in the phase it lands in.
  std::unique_ptr<nav_detail::NavMesh> m = meshOf(*settings, pending->outlines, pending->log);
#else
  std::unique_ptr<nav_detail::NavMesh> m = pending->mesh.get();
#endif
  for (const std::string& line : pending->log.lines())
    scene.log().write(line);
  carved = std::move(pending->outlines);
  pending.reset();
  adopt(std::move(m));
  if (wanted != carved) {
    startBuild();
    landBuild();  // this phase counts for it, as for one started on finding a change
  }
}

void NavWorld::Impl::adopt(std::unique_ptr<nav_detail::NavMesh> m) {
  crowd.reset();  // before the mesh it walks on
  mesh = std::move(m);
  ++builds;
  if (mesh) makeCrowd();
}

// A new crowd on the mesh, big enough for every agent: they join it at this phase, where their
// nodes stand, and their destinations are planned again.
void NavWorld::Impl::makeCrowd() {
  crowd.reset();
  while (capacity < static_cast<int>(agents.size()))
    capacity *= 2;
  crowdRadius = settings->agentRadius;
  for (const auto& r : agents)
    crowdRadius = std::max(crowdRadius, r->agent->radius);
  crowd.reset(dtAllocCrowd());
  if (!crowd || !crowd->init(capacity, crowdRadius, mesh->mesh)) {
    crowd.reset();
    scene.log().write("navigation: the crowd could not be made; the agents stand still");
  } else {
    dtObstacleAvoidanceParams avoidance = *crowd->getObstacleAvoidanceParams(0);
    avoidance.adaptiveDivs = kAvoidanceDivisions;
    avoidance.adaptiveRings = kAvoidanceRings;
    avoidance.adaptiveDepth = kAvoidanceDepth;
    crowd->setObstacleAvoidanceParams(0, &avoidance);
  }
  for (auto& r : agents)
    r->crowdIndex = -1;
}

// Without a mesh no destination can be reached.
void NavWorld::Impl::nowhereToGo() {
  for (auto& r : agents)
    if (r->agent->plan_ == NavMeshAgent::Plan::Pending)
      r->agent->plan_ = NavMeshAgent::Plan::Partial;
}

// Step 2: agents that joined, nodes moved by code, changed parameters, new destinations.
void NavWorld::Impl::followCode() {
  bool fits = static_cast<int>(agents.size()) <= capacity;
  for (const auto& r : agents)
    fits = fits && r->agent->radius <= crowdRadius;
  if (!fits) makeCrowd();
  if (!crowd) return;

  for (auto& slot : agents) {
    AgentRecord& r = *slot;
    NavMeshAgent& a = *r.agent;
    if (r.crowdIndex < 0) {
      join(r);
    } else if (glm::length(flat(a.node().position()) - r.placed) > kMovedByCode) {
      crowd->removeAgent(r.crowdIndex);  // a warp: Detour has none, so leave and join again
      join(r);
    } else if (const dtCrowdAgentParams p =
                   paramsOf(a, r.remaining, crowd->getAgent(r.crowdIndex)->nneis > 0);
               !sameParams(p, r.given)) {
      crowd->updateAgentParameters(r.crowdIndex, &p);
      r.given = p;
    }
    if (r.crowdIndex >= 0 && (r.replan || a.plan_ == NavMeshAgent::Plan::Pending)) plan(r);
  }
}

void NavWorld::Impl::join(AgentRecord& r) {
  const NavMeshAgent& a = *r.agent;
  const glm::vec3 p = a.node().position();
  r.placed = flat(p);
  r.crowdIndex = -1;
  if (!finite(p)) return;  // a node put at infinity or NaN joins once it is back on the floor
  const float at[3] = {p.x, kFloorY, p.z};
  r.remaining = std::numeric_limits<float>::infinity();
  r.given = paramsOf(a, r.remaining, true);  // until the crowd has looked round it
  r.crowdIndex = crowd->addAgent(at, &r.given);
  r.replan = a.hasDestination_;
}

void NavWorld::Impl::plan(AgentRecord& r) {
  NavMeshAgent& a = *r.agent;
  r.replan = false;
  r.remaining = std::numeric_limits<float>::infinity();
  const dtCrowdAgent* ag = crowd->getAgent(r.crowdIndex);
  r.end = {ag->npos[0], kFloorY, ag->npos[2]};
  if (!a.hasDestination_) {
    crowd->resetMoveTarget(r.crowdIndex);
    a.plan_ = NavMeshAgent::Plan::None;
    return;
  }
  ++planned;
  nav_detail::PathSearch s;
  if (ag->state != DT_CROWDAGENT_STATE_INVALID && finite(a.destination_))  // it stands on the mesh
    s = nav_detail::searchPath(*mesh, r.end, a.destination_, snap());
  if (s.path.points.empty()) {
    crowd->resetMoveTarget(r.crowdIndex);
    a.plan_ = NavMeshAgent::Plan::Partial;
    return;
  }
  const float end[3] = {s.end.x, s.end.y, s.end.z};
  crowd->requestMoveTarget(r.crowdIndex, s.endRef, end);
  r.end = s.end;
  a.plan_ = s.path.complete ? NavMeshAgent::Plan::Walking : NavMeshAgent::Plan::Partial;
}

// Step 4: nodes take their agents' places and headings; an agent at the end of its path stops.
void NavWorld::Impl::followCrowd(float dt) {
  for (auto& slot : agents) {
    AgentRecord& r = *slot;
    if (r.crowdIndex < 0) continue;
    NavMeshAgent& a = *r.agent;
    Node& n = a.node();
    const dtCrowdAgent* ag = crowd->getAgent(r.crowdIndex);
    if (ag->state != DT_CROWDAGENT_STATE_INVALID) {
      const glm::vec3 p = n.position();
      if (p.x != ag->npos[0] || p.z != ag->npos[2]) n.setPosition({ag->npos[0], p.y, ag->npos[2]});
    }
    r.placed = flat(n.position());
    turnTowards(n, {ag->vel[0], ag->vel[2]}, glm::radians(a.angularSpeed) * dt);

    const bool onItsWay =
        a.plan_ == NavMeshAgent::Plan::Walking || a.plan_ == NavMeshAgent::Plan::Partial;
    if (!onItsWay || ag->targetState != DT_CROWDAGENT_TARGET_VALID) {
      r.remaining = std::numeric_limits<float>::infinity();
      continue;
    }
    r.remaining = remaining(r);
    if (r.remaining <= std::max(a.stoppingDistance, kArrivalDistance)) {
      crowd->resetMoveTarget(r.crowdIndex);
      if (a.plan_ == NavMeshAgent::Plan::Walking) a.plan_ = NavMeshAgent::Plan::Arrived;
    }
  }
}

// Along the crowd's corridor to the end of the path; straight to it once the agent has stopped.
float NavWorld::Impl::remaining(const AgentRecord& r) {
  const dtCrowdAgent* ag = crowd->getAgent(r.crowdIndex);
  const glm::vec2 at(ag->npos[0], ag->npos[2]);
  if (ag->targetState != DT_CROWDAGENT_TARGET_VALID) return glm::length(flat(r.end) - at);
  float corners[kMaxCorners * 3];
  int n = 0;
  const dtPathCorridor& c = ag->corridor;
  if (dtStatusFailed(mesh->query->findStraightPath(ag->npos, c.getTarget(), c.getPath(),
                                                   c.getPathCount(), corners, nullptr, nullptr, &n,
                                                   kMaxCorners)) ||
      n == 0)
    return glm::length(flat(r.end) - at);
  float length = 0.0f;
  glm::vec2 from = at;
  for (int i = 0; i < n; ++i) {
    const glm::vec2 to(corners[3 * i], corners[3 * i + 2]);
    length += glm::length(to - from);
    from = to;
  }
  return length;
}

// [SECTION] Agents joining and leaving

void NavWorld::addAgent(NavMeshAgent& agent) {
  if (agent.record_.get()) return;
  auto r = std::make_unique<AgentRecord>();
  r->agent = &agent;
  agent.record_ = r.get();
  agent.plan_ = agent.hasDestination_ ? NavMeshAgent::Plan::Pending : NavMeshAgent::Plan::None;
  impl_->agents.push_back(std::move(r));
}

void NavWorld::removeAgent(NavMeshAgent& agent) {
  AgentRecord* r = agent.record_.get();
  if (!r) return;
  if (r->crowdIndex >= 0 && impl_->crowd) impl_->crowd->removeAgent(r->crowdIndex);
  agent.record_ = nullptr;
  agent.plan_ = agent.hasDestination_ ? NavMeshAgent::Plan::Pending : NavMeshAgent::Plan::None;
  std::erase_if(impl_->agents, [r](const auto& p) { return p.get() == r; });
}

float NavWorld::remainingDistance(const NavMeshAgent& agent) const {
  const AgentRecord* r = agent.record_.get();
  if (!r || r->crowdIndex < 0 || !impl_->crowd) return std::numeric_limits<float>::infinity();
  return impl_->remaining(*r);
}

bool NavWorld::crowdPlanning(const NavMeshAgent& agent) const {
  const AgentRecord* r = agent.record_.get();
  if (!r || r->crowdIndex < 0 || !impl_->crowd) return false;
  const unsigned char s = impl_->crowd->getAgent(r->crowdIndex)->targetState;
  return s == DT_CROWDAGENT_TARGET_REQUESTING || s == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
         s == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

glm::vec3 NavWorld::velocity(const NavMeshAgent& agent) const {
  const AgentRecord* r = agent.record_.get();
  if (!r || r->crowdIndex < 0 || !impl_->crowd) return glm::vec3(0.0f);
  const float* v = impl_->crowd->getAgent(r->crowdIndex)->vel;
  return {v[0], 0.0f, v[2]};
}

// [SECTION] Queries

NavPath NavWorld::findPath(glm::vec3 from, glm::vec3 to) {
  Impl& w = *impl_;
  if (!w.built && w.scene.isLive()) w.refreshMesh();
  if (!w.mesh || !finite(from) || !finite(to)) return {};
  return nav_detail::searchPath(*w.mesh, from, to, w.snap()).path;
}

bool NavWorld::isReachable(glm::vec3 from, glm::vec3 to) {
  return findPath(from, to).complete;
}

bool NavWorld::hasMesh() const {
  return impl_->mesh != nullptr;
}
std::uint64_t NavWorld::meshBuilds() const {
  return impl_->builds;
}
std::size_t NavWorld::obstacleCount() const {
  return impl_->carved.size();
}
std::size_t NavWorld::polygonCount() const {
  return impl_->mesh ? impl_->mesh->polygons : 0;
}
std::size_t NavWorld::gridCells() const {
  return impl_->mesh ? impl_->mesh->gridCells : 0;
}
float NavWorld::gridCellSize() const {
  return impl_->mesh ? impl_->mesh->cellSize : 0.0f;
}
std::size_t NavWorld::agentCount() const {
  return impl_->agents.size();
}
std::uint64_t NavWorld::pathsPlanned() const {
  return impl_->planned;
}

}  // namespace gy
