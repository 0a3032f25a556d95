#include "platform/nav/navmesh.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/Recast.h>

#include "platform/core/log.hpp"
#include "platform/nav/recast_compat.hpp"

namespace gy::nav_detail {

namespace {

constexpr float kCellHeight = 0.1f;
constexpr float kAgentHeight = 2.0f;
// Walkable pockets smaller than this many cells are dropped (a sliver between two machines).
constexpr int kMinRegionCells = 16;
constexpr int kMergeRegionCells = 400;
constexpr float kEdgeError = 1.3f;    // cells an outline may stray from the voxels
constexpr float kMaxEdgeLength = 12;  // units: long edges are split for better polygons
constexpr int kVertsPerPoly = 6;
constexpr int kQueryNodes = 4096;
constexpr int kMaxPathPolys = 512;
constexpr int kMaxPathPoints = 256;

double gridCellsAt(FloorRect floor, float cellSize) {
  const glm::dvec2 size = glm::dvec2(floor.max - floor.min) / double(cellSize);
  return std::floor(size.x + 0.5) * std::floor(size.y + 0.5);
}

}  // namespace

// A floor too large for the grid at the settings' cell size is built at a coarser one instead of
// being refused: the floor is the obstacles' bounds, so it grows during play (a station moved far
// off) where no scene check could refuse it, and the game keeps running with a coarser mesh.
// Recast's polygon mesh stores cell coordinates in 16 bits, hence the bound on a side as well.

float gridCellSize(FloorRect floor, float cellSize) {
  float cs = std::max(cellSize, 0.01f);
  const glm::vec2 size = floor.max - floor.min;
  if (!std::isfinite(size.x) || !std::isfinite(size.y)) return cs;
  cs = std::max(cs, std::max(size.x, size.y) / float(kMaxGridSide - 1));
  const double cells = gridCellsAt(floor, cs);
  if (cells > double(kMaxGridCells)) cs *= float(std::sqrt(cells / double(kMaxGridCells)));
  // Rounding to whole cells may still land a little over: step up until it fits.
  while (gridCellsAt(floor, cs) > double(kMaxGridCells) ||
         std::max(size.x, size.y) / cs + 0.5f >= float(kMaxGridSide))
    cs *= 1.01f;
  return cs;
}

namespace {

// Recast's messages go to the scene's log.
class BuildContext : public rcContext {
 public:
  explicit BuildContext(Log& log) : rcContext(true), log_(log) {}

 protected:
  void doLog(const rcLogCategory category, const char* msg, const int len) override {
    if (category == RC_LOG_PROGRESS) return;
    log_.write("navigation mesh: " + std::string(msg, static_cast<std::size_t>(std::max(len, 0))));
  }

 private:
  Log& log_;
};

template <class T, void (*Free)(T*)>
struct Freer {
  void operator()(T* p) const { Free(p); }
};
using Heightfield = std::unique_ptr<rcHeightfield, Freer<rcHeightfield, rcFreeHeightField>>;
using CompactHeightfield =
    std::unique_ptr<rcCompactHeightfield, Freer<rcCompactHeightfield, rcFreeCompactHeightfield>>;
using ContourSet = std::unique_ptr<rcContourSet, Freer<rcContourSet, rcFreeContourSet>>;
using PolyMesh = std::unique_ptr<rcPolyMesh, Freer<rcPolyMesh, rcFreePolyMesh>>;

std::unique_ptr<NavMesh> failed(Log& log, const char* step) {
  log.write(std::string("navigation mesh: ") + step + " failed; the agents stand still");
  return nullptr;
}

glm::vec3 onFloor(const float* p) {
  return {p[0], kFloorY, p[2]};
}

}  // namespace

NavMesh::~NavMesh() {
  dtFreeNavMeshQuery(query);
  dtFreeNavMesh(mesh);
}

std::optional<FloorRect> floorOf(const NavSettings& settings,
                                 const std::vector<Outline>& obstacles) {
  if (settings.floor) return settings.floor;
  if (obstacles.empty()) return std::nullopt;
  FloorRect r{obstacles[0][0], obstacles[0][0]};
  for (const Outline& o : obstacles)
    for (glm::vec2 p : o) {
      r.min = glm::min(r.min, p);
      r.max = glm::max(r.max, p);
    }
  r.min -= glm::vec2(settings.margin);
  r.max += glm::vec2(settings.margin);
  return r;
}

std::unique_ptr<NavMesh> buildNavMesh(const NavSettings& settings, FloorRect floor,
                                      const std::vector<Outline>& obstacles, Log& log) {
  BuildContext ctx(log);
  const float cs = gridCellSize(floor, settings.cellSize);

  // Step 1: the grid over the floor.
  rcConfig cfg;
  std::memset(&cfg, 0, sizeof cfg);
  cfg.cs = cs;
  cfg.ch = kCellHeight;
  cfg.walkableSlopeAngle = 45.0f;
  cfg.walkableHeight = static_cast<int>(std::ceil(kAgentHeight / kCellHeight));
  cfg.walkableClimb = 1;
  cfg.walkableRadius = static_cast<int>(std::ceil(std::max(settings.agentRadius, 0.0f) / cs));
  // On a coarsened grid a split every few cells would cut a long floor's outline into tens of
  // thousands of edges, which the polygon mesh's triangulation takes seconds over: no split.
  cfg.maxEdgeLen =
      cs > std::max(settings.cellSize, 0.01f) ? 0 : static_cast<int>(kMaxEdgeLength / cs);
  cfg.maxSimplificationError = kEdgeError;
  cfg.minRegionArea = kMinRegionCells;
  cfg.mergeRegionArea = kMergeRegionCells;
  cfg.maxVertsPerPoly = kVertsPerPoly;
  const float bmin[3] = {floor.min.x, kFloorY - 1.0f, floor.min.y};
  const float bmax[3] = {floor.max.x, kFloorY + 1.0f, floor.max.y};
  rcVcopy(cfg.bmin, bmin);
  rcVcopy(cfg.bmax, bmax);
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  if (cfg.width < 1 || cfg.height < 1 || !std::isfinite(floor.min.x + floor.min.y) ||
      !std::isfinite(floor.max.x + floor.max.y))
    return failed(log, "an empty or endless floor:");

  // Step 2: the floor, rasterized as walkable.
  Heightfield hf(rcAllocHeightfield());
  if (!hf ||
      !rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    return failed(log, "the heightfield");
  const float verts[] = {floor.min.x, kFloorY, floor.min.y, floor.max.x, kFloorY, floor.min.y,
                         floor.max.x, kFloorY, floor.max.y, floor.min.x, kFloorY, floor.max.y};
  const int tris[] = {0, 2, 1, 0, 3, 2};
  const unsigned char areas[] = {RC_WALKABLE_AREA, RC_WALKABLE_AREA};
  if (!rasterizeTriangles(&ctx, verts, 4, tris, areas, 2, *hf, cfg.walkableClimb))
    return failed(log, "rasterizing the floor");

  // Step 3: the compact heightfield, with the obstacles' footprints carved out. Obstacles are
  // not rasterized as solids: a box taller than the agent would be a hollow shell with floor
  // inside it. Carving comes before the erosion, so agents keep their radius from obstacles.
  CompactHeightfield chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf))
    return failed(log, "the compact heightfield");
  hf.reset();
  std::vector<float> outline;
  for (const Outline& o : obstacles) {
    outline.clear();
    for (glm::vec2 p : o)
      outline.insert(outline.end(), {p.x, kFloorY, p.y});
    rcMarkConvexPolyArea(&ctx, outline.data(), static_cast<int>(o.size()), cfg.bmin[1], cfg.bmax[1],
                         RC_NULL_AREA, *chf);
  }

  // Step 4: the walkable area shrunk by the agent's radius, from obstacles and the floor's edge.
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return failed(log, "the erosion");

  // Step 5: regions, by monotone partitioning: on a flat floor with a few holes its polygons do
  // as well as the watershed's at less than half the cost (no distance field).
  if (!rcBuildRegionsMonotone(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea))
    return failed(log, "the regions");

  // Step 6: outlines of the regions, then polygons. The floor is flat: Detour triangulates the
  // polygons themselves, no detail mesh is needed.
  ContourSet cset(rcAllocContourSet());
  if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
    return failed(log, "the contours");
  PolyMesh pmesh(rcAllocPolyMesh());
  if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh))
    return failed(log, "the polygon mesh");
  if (pmesh->npolys == 0) return nullptr;  // nothing left to walk on
  for (int i = 0; i < pmesh->npolys; ++i)
    pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

  // Step 7: Detour's mesh, one tile, and a query over it.
  dtNavMeshCreateParams params;
  std::memset(&params, 0, sizeof params);
  params.verts = pmesh->verts;
  params.vertCount = pmesh->nverts;
  params.polys = pmesh->polys;
  params.polyAreas = pmesh->areas;
  params.polyFlags = pmesh->flags;
  params.polyCount = pmesh->npolys;
  params.nvp = pmesh->nvp;
  params.walkableHeight = kAgentHeight;
  params.walkableRadius = settings.agentRadius;
  params.walkableClimb = static_cast<float>(cfg.walkableClimb) * cfg.ch;
  rcVcopy(params.bmin, pmesh->bmin);
  rcVcopy(params.bmax, pmesh->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;
  unsigned char* data = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&params, &data, &size)) return failed(log, "Detour's mesh data");

  auto out = std::make_unique<NavMesh>();
  out->mesh = dtAllocNavMesh();
  if (!out->mesh) {
    dtFree(data);
    return failed(log, "Detour's mesh");
  }
  if (dtStatusFailed(out->mesh->init(data, size, DT_TILE_FREE_DATA))) {
    dtFree(data);
    return failed(log, "Detour's mesh");
  }
  out->query = dtAllocNavMeshQuery();
  if (!out->query || dtStatusFailed(out->query->init(out->mesh, kQueryNodes)))
    return failed(log, "the mesh query");
  out->filter.setIncludeFlags(kWalkFlag);
  out->filter.setExcludeFlags(0);
  out->polygons = static_cast<std::size_t>(pmesh->npolys);
  out->floorMin = floor.min;
  out->floorMax = floor.max;
  out->cellSize = cs;
  out->gridCells = std::size_t(cfg.width) * std::size_t(cfg.height);
  return out;
}

PathSearch searchPath(const NavMesh& m, glm::vec3 from, glm::vec3 to, float snap) {
  PathSearch out;
  const float a[3] = {from.x, kFloorY, from.z};
  const float b[3] = {to.x, kFloorY, to.z};
  const float near[3] = {snap, kFloorReach, snap};
  dtPolyRef startRef = 0;
  float start[3];
  if (dtStatusFailed(m.query->findNearestPoly(a, near, &m.filter, &startRef, start)) || !startRef)
    return out;  // the start is off the mesh: nothing is reachable from it

  // A destination off the mesh is not reached; the path then heads for the nearest point of the
  // mesh to it, however far, and is partial.
  dtPolyRef endRef = 0;
  float end[3];
  bool onMesh =
      dtStatusSucceed(m.query->findNearestPoly(b, near, &m.filter, &endRef, end)) && endRef;
  // Detour's nearest polygon is the nearest of those whose bounds meet the box: it may lie
  // farther off than the box reaches.
  onMesh = onMesh && glm::length(glm::vec2(end[0] - b[0], end[2] - b[2])) <= snap;
  if (!onMesh) {
    const glm::vec2 p(b[0], b[2]);
    const glm::vec2 size = m.floorMax - m.floorMin;
    const float reach =
        glm::length(p - glm::clamp(p, m.floorMin, m.floorMax)) + std::max(size.x, size.y);
    const float everywhere[3] = {reach, kFloorReach, reach};
    if (dtStatusFailed(m.query->findNearestPoly(b, everywhere, &m.filter, &endRef, end)) || !endRef)
      return out;
  }

  dtPolyRef polys[kMaxPathPolys];
  int count = 0;
  const dtStatus status =
      m.query->findPath(startRef, endRef, start, end, &m.filter, polys, &count, kMaxPathPolys);
  if (dtStatusFailed(status) || count == 0) return out;
  // A partial result ends on the polygon nearest to the destination, at its point nearest to it.
  const bool partial = dtStatusDetail(status, DT_PARTIAL_RESULT) || polys[count - 1] != endRef;
  if (partial) {
    endRef = polys[count - 1];
    m.query->closestPointOnPoly(endRef, b, end, nullptr);
  }

  float points[kMaxPathPoints * 3];
  int n = 0;
  if (dtStatusFailed(m.query->findStraightPath(start, end, polys, count, points, nullptr, nullptr,
                                               &n, kMaxPathPoints)) ||
      n == 0)
    return out;
  for (int i = 0; i < n; ++i)
    out.path.points.push_back(onFloor(points + 3 * i));
  out.path.complete = onMesh && !partial;
  out.endRef = endRef;
  out.end = onFloor(end);
  return out;
}

}  // namespace gy::nav_detail
