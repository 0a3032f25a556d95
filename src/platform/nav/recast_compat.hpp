#pragma once
// The Recast and Detour calls whose form differs between the releases the game builds with:
// Debian's 1.5.1 on the desktop, an older snapshot in the web build. The rest of the navigation
// code calls these and never minds which one it got.

#include <type_traits>
#include <utility>

#include <recastnavigation/Recast.h>

namespace gy::nav_detail {

// rcRasterizeTriangles, true when it went well (the older snapshot's returns nothing and always
// goes on).
template <class... Args>
bool rasterizeTriangles(Args&&... args) {
  if constexpr (std::is_void_v<decltype(rcRasterizeTriangles(std::forward<Args>(args)...))>) {
    rcRasterizeTriangles(std::forward<Args>(args)...);
    return true;
  } else {
    return rcRasterizeTriangles(std::forward<Args>(args)...);
  }
}

}  // namespace gy::nav_detail
