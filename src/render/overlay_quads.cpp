#include "render/overlay_quads.hpp"

#include <algorithm>
#include <utility>

#include "platform/core/node.hpp"
#include "platform/core/scene.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/graphic.hpp"
#include "platform/ui/overlay.hpp"

namespace gy::render {

namespace {

// The pictures by name. A part's icon also answers to its name and a level (see spriteOf).
Shape namedShape(std::string_view picture) {
  static constexpr std::pair<std::string_view, Shape> kPictures[] = {
      {"", Shape::Plain},
      {"panel", Shape::Panel},
      {"board-ring", Shape::Ring},
      {"paint-ring", Shape::Ring},
      {"joystick-base", Shape::JoystickBase},
      {"joystick-knob", Shape::JoystickKnob},
      {"close", Shape::Close},
      {"station-bar", Shape::Bar},
      {"hint-arrow", Shape::Arrow},
      {"banner-shortage", Shape::Banner},
      {"banner-sell", Shape::BannerSell},
      {"money-panel", Shape::MoneyPill},
      {"paint-wait", Shape::PaintWait},
      {"paint-ready", Shape::PaintReady},
      {"gear", Shape::Gear},
      {"icon-chassis", Shape::IconChassis},
      {"icon-tire", Shape::IconTire},
      {"icon-engine", Shape::IconEngine},
      {"icon-carbody", Shape::IconCarBody},
      {"icon-formula", Shape::IconFormula},
      {"icon-heavy", Shape::IconHeavy},
      {"icon-wrench", Shape::IconWrench},
      {"icon-battery", Shape::IconBattery},
      {"icon-repairengine", Shape::IconRepairEngine},
      {"icon-nitro", Shape::IconNitro},
  };
  for (const auto& [name, shape] : kPictures)
    if (name == picture) return shape;
  return Shape::Rounded;
}

// Relies on the part icons standing together in Shape, from IconChassis to IconHeavy. The fragment
// shader makes the same range test, so a part icon added outside that run would lose its level and
// tint.
bool isPartIcon(Shape shape) {
  return shape >= Shape::IconChassis && shape <= Shape::IconHeavy;
}

}  // namespace

// "icon-tire-3" has '-' and '3' at its end, so "icon-tire" is looked up and the result is IconTire
// at level 3. "icon-tire-7" fails the digit test and "icon-wrench-2" fails isPartIcon; both are
// then looked up whole, which finds nothing and gives Rounded at level 0.
Sprite spriteOf(std::string_view picture) {
  const std::size_t n = picture.size();
  // The length test comes first because n is unsigned: n - 2 would wrap round for a shorter name.
  if (n >= 2 && picture[n - 2] == '-' && picture[n - 1] >= '0' &&
      picture[n - 1] < '0' + kPartLevels)
    if (const Shape shape = namedShape(picture.substr(0, n - 2)); isPartIcon(shape))
      return {shape, picture[n - 1] - '0'};
  return {namedShape(picture), 0};
}

Shape shapeOf(std::string_view picture) {
  return spriteOf(picture).shape;
}

// Also read by overlayFragmentShader, which writes these colours into the shader text, so a change
// here reaches the icons when the program is next built.
glm::vec3 levelTint(int level) {
  static constexpr glm::vec3 kTints[kPartLevels] = {
      {0.6f, 0.6f, 0.62f},    // steel
      {0.72f, 0.45f, 0.2f},   // bronze
      {0.8f, 0.82f, 0.85f},   // silver
      {0.95f, 0.78f, 0.2f},   // gold
      {0.85f, 0.15f, 0.15f},  // red
      {0.15f, 0.35f, 0.85f},  // blue
      {0.12f, 0.12f, 0.14f},  // black
  };
  // The range is tested before indexing, so -1 or 7 gives steel instead of reading outside the
  // table.
  return level >= 0 && level < kPartLevels ? kTints[level] : kTints[0];
}

Fill fillOf(std::string_view method) {
  if (method == "vertical") return Fill::Vertical;
  if (method == "radial") return Fill::Radial;
  return Fill::Horizontal;
}

namespace {

// The dark rim that keeps white labels readable over the world, in atlas values (about a
// twentieth of an em).
constexpr float kOutline = 3.0f * Font::valuePerTexel();

// Places the rectangle min..max, given in element units, through the frame. With min (10, 20), max
// (30, 60) and two pixels to a unit, the centre moves by (40, 80) pixels and the half axes are 20
// and 40 pixels long, while size stays (20, 40) units. Callers still set the colour and shape, and
// the uv for glyphs.
OverlayQuad quadIn(const ElementFrame& f, glm::vec2 min, glm::vec2 max) {
  OverlayQuad q;
  const glm::vec2 c = (min + max) * 0.5f, half = (max - min) * 0.5f;
  q.centre = f.centre + f.x * c.x + f.y * c.y;
  q.halfX = f.x * half.x;
  q.halfY = f.y * half.y;
  q.size = max - min;
  return q;
}

// A button that cannot be pressed shows greyed, with everything drawn on it: its colours drained
// and dimmed.
glm::vec4 colourOf(const Graphic& g) {
  glm::vec3 c = g.color;
  if (const Button* b = g.node().getComponentInParent<Button>(); b && !b->interactable) {
    const float grey = glm::dot(c, glm::vec3(0.3f, 0.59f, 0.11f));
    c = glm::mix(c, glm::vec3(grey), 0.85f) * 0.6f;
  }
  return {c, g.alpha};
}

}  // namespace

void addImage(const Image& image, const ElementFrame& frame, std::vector<OverlayQuad>& out) {
  // The size may be negative; its absolute value keeps the half extents positive, so the quad is
  // not mirrored.
  const glm::vec2 half = glm::abs(glm::vec2(image.size)) * 0.5f;
  // An image that would show nothing costs no instance. The size test also keeps zero extents from
  // the shader, whose shapes divide by them.
  if (image.alpha <= 0.0f || image.fillAmount() <= 0.0f || half.x <= 0.0f || half.y <= 0.0f) return;
  OverlayQuad q = quadIn(frame, -half, half);
  q.colour = colourOf(image);
  const Sprite sprite = spriteOf(image.picture);
  // The order must match what the shader unpacks: x shape, y fill method, z fill amount, w level.
  q.shape = {float(sprite.shape), float(fillOf(image.fillMethod)), image.fillAmount(),
             float(sprite.level)};
  out.push_back(q);
}

// Each glyph rectangle is placed through the same frame, so the text scales with its element. The
// fill amount of 1 makes the shader skip its fill mask, and the fourth shape value holds the
// outline width here instead of an icon level; 0 means no outline.
void addGlyphs(const TextLayout& layout, const ElementFrame& frame, glm::vec4 colour, bool outlined,
               std::vector<OverlayQuad>& out) {
  for (const PlacedGlyph& g : layout.glyphs) {
    OverlayQuad q = quadIn(frame, g.min, g.max);
    q.colour = colour;
    q.uv = {g.uvMin, g.uvMax};
    q.shape = {float(Shape::Glyph), 0.0f, 1.0f, outlined ? kOutline : 0.0f};
    out.push_back(q);
  }
}

void addText(const Font& font, const Text& text, const ElementFrame& frame,
             std::vector<OverlayQuad>& out) {
  if (text.alpha <= 0.0f) return;
  // The text is laid out in element units, in the element's own box; the frame brings in pixels or
  // world units afterwards.
  const TextLayout layout =
      layoutText(font, text.text, glm::abs(glm::vec2(text.size)), text.fontSize);
  addGlyphs(layout, frame, colourOf(text), true, out);
}

void addBox(glm::vec2 min, glm::vec2 max, const ElementFrame& frame, glm::vec4 colour,
            std::vector<OverlayQuad>& out) {
  OverlayQuad q = quadIn(frame, min, max);
  q.colour = colour;
  q.shape = {float(Shape::Plain), 0.0f, 1.0f, 0.0f};
  out.push_back(q);
}

namespace {

// Where a screen element lies: its hit rectangle, one layout unit being its scale in pixels.
ElementFrame screenFrame(const Graphic& g) {
  // Dividing the pixel rectangle by the layout size gives the scale: 400 by 100 pixels for a size
  // of (200, 50) is 2 pixels a unit on both axes. The floor of 1e-6 prevents a division by zero
  // for an element without width or height.
  const ScreenRect r = g.screenRect();
  const glm::vec2 size = glm::max(glm::abs(glm::vec2(g.size)), glm::vec2(1e-6f));
  const glm::vec2 perUnit = (r.max - r.min) / size;
  return {
      glm::vec3((r.min + r.max) * 0.5f, 0.0f), {perUnit.x, 0.0f, 0.0f}, {0.0f, perUnit.y, 0.0f}};
}

// The node's enabled Images and Texts, in the order of its components.
template <class FrameOf>
void addElements(const Node& n, const Font& font, FrameOf frameOf, std::vector<OverlayQuad>& out) {
  // frameOf is called for each element because a screen frame depends on the Graphic's own
  // rectangle, while in the world a node's elements share one frame.
  for (const auto& c : n.components()) {
    if (!c->enabled()) continue;
    if (const auto* image = c->as<Image>()) addImage(*image, frameOf(*image), out);
    if (const auto* text = c->as<Text>()) addText(font, *text, frameOf(*text), out);
  }
}

// Walks one screen canvas in hierarchy order, leaving out hidden nodes and world canvases.
void addScreenCanvas(const Node& canvasNode, const Font& font, std::vector<OverlayQuad>& out) {
  // A screen canvas nested in this one is not skipped: its elements are added here, at its place
  // in the hierarchy, and isTopLevel keeps it from being started a second time by screenQuads.
  canvasNode.walk([&](const Node& n) {
    if (!n.activeInHierarchy()) return false;
    if (const Canvas* c = n.getComponent<Canvas>(); c && !c->isScreen()) return false;
    addElements(n, font, screenFrame, out);
    return true;
  });
}

// Nested canvases fail the topOf test, so their elements are reached once, through the canvas at
// the top.
bool isTopLevel(const Canvas& c) {
  return c.isActiveAndEnabled() && Canvas::topOf(c.node()) == &c;
}

}  // namespace

std::vector<OverlayQuad> screenQuads(const Scene& scene, const Font& font) {
  std::vector<OverlayQuad> out;
  if (const Overlay* overlay = scene.findService<Overlay>()) {
    // The Overlay's own order is kept, as later quads cover earlier ones. A Ref that yields no
    // canvas is passed over, as are world canvases, which worldQuads handles.
    for (const Ref<Canvas>& ref : overlay->canvases())
      if (const Canvas* c = ref.get(); c && c->isScreen() && isTopLevel(*c))
        addScreenCanvas(c->node(), font, out);
    // With an Overlay present its list is final: the scene is not searched, even when no listed
    // canvas qualifies.
    return out;
  }
  // Nodes without a top-level canvas let the search go on below them. At a top-level canvas it
  // stops, since addScreenCanvas has already walked that subtree.
  scene.forEachNode([&](const Node& n) {
    if (!n.activeInHierarchy()) return false;
    const Canvas* c = n.getComponent<Canvas>();
    if (!c || !isTopLevel(*c)) return true;
    if (c->isScreen()) addScreenCanvas(n, font, out);
    return false;
  });
  return out;
}

std::vector<OverlayQuad> worldQuads(const Scene& scene, const Font& font,
                                    const Billboarding& camera) {
  // Step 1: the world canvases, each with its distance along the view.
  std::vector<std::pair<float, const Node*>> canvases;
  // The sort key is the distance along the view direction, not the straight distance. With the eye
  // at the origin looking along +z, a canvas at (3, 0, 10) gets 10. A canvas behind the eye gets a
  // negative key and so sorts last.
  scene.forEachNode([&](const Node& n) {
    if (!n.activeInHierarchy()) return false;
    const Canvas* c = n.getComponent<Canvas>();
    if (!c || !isTopLevel(*c)) return true;
    if (!c->isScreen())
      canvases.emplace_back(glm::dot(n.position() - camera.eye, camera.forward), &n);
    return false;
  });
  // The sort is stable so that canvases at equal depth keep their scene order, rather than an
  // unspecified one that could change which covers which.
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });

  // Step 2: their elements as billboards, far to near.
  std::vector<OverlayQuad> out;
  // Only whole canvases are sorted by depth; inside one, the hierarchy order decides what covers
  // what, as on the screen.
  for (const auto& [depth, canvasNode] : canvases)
    canvasNode->walk([&](const Node& n) {
      if (!n.activeInHierarchy()) return false;
      const glm::vec3 scale = n.lossyScale();
      // The axes come from the camera and not from the node's rotation, so each element faces the
      // view, while its position still follows its node.
      const ElementFrame frame{n.position(), camera.right * scale.x, camera.up * scale.y};
      addElements(
          n, font, [&](const Graphic&) { return frame; }, out);
      return true;
    });
  return out;
}

}  // namespace gy::render
