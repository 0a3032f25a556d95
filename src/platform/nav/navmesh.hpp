#pragma once
// The navigation mesh as Detour holds it, how it is built from the floor and the obstacles, and
// the path search that the queries and the agents share. Only the navigation sources include
// this (and Detour).

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include <glm/glm.hpp>

#include "platform/nav/nav_world.hpp"
#include "platform/nav/obstacles.hpp"

namespace gy {
class Log;
}

namespace gy::nav_detail {

// Every polygon of the mesh carries this flag: Detour's default filter refuses polygons whose
// flags are all zero.
inline constexpr unsigned short kWalkFlag = 1;
// The floor's height, and how far above and below it a point still counts as on it.
inline constexpr float kFloorY = 0.0f;
inline constexpr float kFloorReach = 2.0f;

struct NavMesh {
  NavMesh() = default;
  ~NavMesh();
  NavMesh(const NavMesh&) = delete;
  NavMesh& operator=(const NavMesh&) = delete;

  dtNavMesh* mesh = nullptr;
  dtNavMeshQuery* query = nullptr;
  dtQueryFilter filter;  // every polygon, at cost 1 per unit
  std::size_t polygons = 0;
  glm::vec2 floorMin{0.0f}, floorMax{0.0f};
  float cellSize = 0.0f;      // the grid's, coarser than the settings' on a very large floor
  std::size_t gridCells = 0;  // the grid's width times its depth, at most kMaxGridCells
};

// The budget of the grid the mesh is built on: the factory's floor takes about a thirtieth of it.
// The side is bounded too: Recast traces a region's outline for at most 40,000 steps and starts
// again from each step it left, so a long strip's outline of tens of thousands of cells is traced
// over and over (seconds a build); within 4,096 cells a side every outline stays well short of it.
inline constexpr std::size_t kMaxGridCells = 4'000'000;
inline constexpr int kMaxGridSide = 4096;

// The cell size the mesh of `floor` is built at: `cellSize`, or coarser when the grid would
// otherwise exceed kMaxGridCells cells or kMaxGridSide cells on a side.
float gridCellSize(FloorRect floor, float cellSize);

// The floor rectangle the settings and the obstacles give, or nothing (no obstacles, no floor).
std::optional<FloorRect> floorOf(const NavSettings& settings,
                                 const std::vector<Outline>& obstacles);

// Builds the mesh of `floor` less the obstacles, shrunk by the agent radius; nullptr when Recast
// or Detour fails (logged) or nothing is left to walk on.
std::unique_ptr<NavMesh> buildNavMesh(const NavSettings& settings, FloorRect floor,
                                      const std::vector<Outline>& obstacles, Log& log);

// A path search between two points of the floor, with what an agent needs to follow it: the
// polygon and point it ends on.
struct PathSearch {
  NavPath path;
  dtPolyRef endRef = 0;
  glm::vec3 end{0.0f};  // where the path ends (the destination, or the nearest reachable point)
};
// `snap` is how far (horizontally) a destination may lie off the mesh and still be reached.
PathSearch searchPath(const NavMesh& mesh, glm::vec3 from, glm::vec3 to, float snap);

}  // namespace gy::nav_detail
