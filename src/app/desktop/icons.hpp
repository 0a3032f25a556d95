#pragma once
// The game's icons for a phone's home screen and a browser tab, drawn by the game's renderer from
// the factory: the tow truck on the factory floor, seen from above at a slant, with no overlay.
//
//   icon-192.png, icon-512.png          rounded corners (transparent outside them)
//   maskable-192.png, maskable-512.png  the whole square, framed wider: a launcher may cut it to
//                                       any shape that keeps the middle four fifths
//   apple-touch-icon.png                180 px, the whole square (the phone rounds it itself)
//   favicon-32.png                      32 px, rounded, for the browser's tab

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace gy {

// An RGBA picture, top row first.
struct Rgba {
  glm::ivec2 size{0, 0};
  std::vector<std::uint8_t> px;
};

// `from` shrunk to `size` (no larger than `from`), each pixel the average of the part of `from`
// it covers, alpha-weighted so transparent pixels lend no colour.
Rgba shrink(const Rgba& from, glm::ivec2 size);

// `picture` with its corners cut round at `radius` (a fraction of the width): outside them fully
// transparent, the edge anti-aliased.
Rgba roundCorners(Rgba picture, float radius);

struct IconOptions {
  std::filesystem::path dir;
  std::optional<std::filesystem::path> scene;  // instead of the game's own
};

// The files above, written into `dir` (made when missing). Returns the program's exit code: 0, or
// 1 with the reason on `err` (no GL context, no truck in the scene, a file not written).
int writeIcons(const IconOptions& options, std::ostream& out, std::ostream& err);

// The names of the files writeIcons writes, with their sizes.
struct IconFile {
  std::string name;
  int size;
  bool rounded;   // corners cut round
  bool maskable;  // framed wider, for a launcher's mask
};
const std::vector<IconFile>& iconFiles();

}  // namespace gy
