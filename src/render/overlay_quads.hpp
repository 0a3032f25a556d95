#pragma once
// The overlay as a list of quads, built on the CPU each frame and drawn in one instanced call per
// pass: every active, enabled Image becomes one quad with the shape of its picture (drawn as a
// signed distance in the fragment shader) and its fill; every Text becomes a quad per glyph.
//
// A quad is placed by an element frame: the element's centre and one element unit (a layout
// pixel) along its x and y. On the screen the frame comes from Graphic::screenRect(), so a
// button is drawn exactly where the pointer hits it; in the world it is the node's position and
// the camera's right and up times the node's world scale (a billboard).

#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "render/font.hpp"
#include "render/text_layout.hpp"

namespace gy {
class Scene;
class Image;
class Text;
}  // namespace gy

namespace gy::render {

// The pictures the scene names, each drawn procedurally; Plain is an Image without a picture,
// Rounded any name not listed here.
enum class Shape : std::uint8_t {
  Plain,
  Rounded,
  Panel,
  Ring,
  JoystickBase,
  JoystickKnob,
  Close,
  Bar,
  Arrow,
  Banner,      // a shortage stops the line
  BannerSell,  // cars are waiting to be sold
  MoneyPill,
  PaintWait,   // the spray button recharging
  PaintReady,  // and ready
  Gear,        // the settings button: a white cog on a dark round button
  // The parts' icons in the materials panel, tinted for a level.
  IconChassis,  // a ladder frame seen from above
  IconTire,     // a tire on its hub
  IconEngine,   // an engine block under its valve cover, with a pulley
  IconCarBody,  // a car body from the side
  IconFormula,  // a single-seat race car from the side
  IconHeavy,    // a truck cab from the side
  // The repair shop's requests over a wrecked car, each in its own colours on a white bubble.
  IconWrench,        // a steel open-end wrench
  IconBattery,       // a battery with its terminals and a lightning bolt
  IconRepairEngine,  // the engine block in orange-red
  IconNitro,         // a nitro bottle with its valve
  Glyph,             // a glyph of the font's atlas
};

// What a picture's name says: its shape, and for a part's icon the level it shows. A part icon's
// name may end in its level, one digit: "icon-tire-3"; without one ("icon-tire") it shows level 0.
// The repair requests have no level.
struct Sprite {
  Shape shape = Shape::Plain;
  int level = 0;
};
Sprite spriteOf(std::string_view picture);
Shape shapeOf(std::string_view picture);  // spriteOf(picture).shape

// The colour of the parts of each level, as the factory's part models are painted: steel,
// bronze, silver, gold, red, blue and black.
inline constexpr int kPartLevels = 7;
glm::vec3 levelTint(int level);  // levels outside 0..6 are steel

enum class Fill : std::uint8_t { Horizontal, Vertical, Radial };
Fill fillOf(std::string_view method);  // unknown methods fill horizontally

// One instance of the quad shader; the layout is the vertex attributes' (see overlay_renderer).
struct OverlayQuad {
  glm::vec3 centre{0.0f};
  glm::vec3 halfX{0.0f};  // from the centre to the right edge
  glm::vec3 halfY{0.0f};  // from the centre to the top edge
  glm::vec2 size{0.0f};   // in element units: shapes keep their proportions in these
  glm::vec4 colour{1.0f};
  glm::vec4 uv{0.0f};     // glyphs: the atlas rectangle (min, max)
  glm::vec4 shape{0.0f};  // Shape, Fill, fill amount, glyph outline (atlas values) or icon level

  Shape kind() const { return Shape(int(shape.x)); }
};

struct ElementFrame {
  glm::vec3 centre{0.0f};
  glm::vec3 x{1.0f, 0.0f, 0.0f};  // one element unit to the right
  glm::vec3 y{0.0f, 1.0f, 0.0f};  // one element unit up
};

void addImage(const Image& image, const ElementFrame& frame, std::vector<OverlayQuad>& out);
void addText(const Font& font, const Text& text, const ElementFrame& frame,
             std::vector<OverlayQuad>& out);
// A laid-out text in `colour`, with a dark outline when `outlined`.
void addGlyphs(const TextLayout& layout, const ElementFrame& frame, glm::vec4 colour, bool outlined,
               std::vector<OverlayQuad>& out);
// A plain rectangle from `min` to `max` in the frame's units.
void addBox(glm::vec2 min, glm::vec2 max, const ElementFrame& frame, glm::vec4 colour,
            std::vector<OverlayQuad>& out);

// The screen canvases' elements in the order they are drawn and hit (the Overlay's canvases, or
// the scene's top-level screen canvases without one), in screen pixels.
std::vector<OverlayQuad> screenQuads(const Scene& scene, const Font& font);

struct Billboarding {
  glm::vec3 eye{0.0f}, forward{0.0f, 0.0f, 1.0f}, right{1.0f, 0.0f, 0.0f}, up{0.0f, 1.0f, 0.0f};
};
// The world canvases' elements as billboards facing the camera, in world units; the canvases
// farthest from the eye first, so nearer ones blend over them.
std::vector<OverlayQuad> worldQuads(const Scene& scene, const Font& font,
                                    const Billboarding& camera);

}  // namespace gy::render
