#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "app/desktop/gl_window.hpp"
#include "gl_fixture.hpp"
#include "platform/core/camera.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/screen.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/overlay.hpp"
#include "platform/ui/test_element.hpp"
#include "render/font.hpp"
#include "render/offscreen.hpp"
#include "render/overlay_quads.hpp"
#include "render/overlay_renderer.hpp"
#include "render/text_layout.hpp"

namespace gy::render {
namespace {

// The font is loaded on the first call and kept until the program ends, so the tests share one
// copy and the reference stays valid. A font file that fails to load throws here, inside the test
// that asked first.
const Font& gameFont() {
  static const Font font(defaultFontFile());
  return font;
}

// [SECTION] Text layout (no GL)

TEST(TextLayout, WrapsAtSpacesThenShrinksUntilTheTextFitsItsBox) {
  // Each row gives a box in layout units and what 36 units of font size should become in it.
  // "MANAGERS" has no space to wrap at, so a box 60 wide can be met by a smaller size alone, still
  // on one line.
  const struct {
    const char* text;
    glm::vec2 box;
    int lines;
    bool shrunk;
    const char* why;
  } cases[] = {
      {"250", {300, 90}, 1, false, "fits as it is"},
      {"Drive to the chassis station", {300, 200}, 3, false, "wraps to the box's width"},
      {"MANAGERS", {60, 90}, 1, true, "one word wider than the box shrinks"},
      {"PARK THE TRUCK IN THE BAY FIRST", {600, 60}, 1, true, "too tall when wrapped: shrinks"},
      {"frame 16.7 ms\ndraws 12", {900, 400}, 2, false, "a new line starts a line"},
  };
  for (const auto& c : cases) {
    const TextLayout t = layoutText(gameFont(), c.text, c.box, 36.0f);
    EXPECT_EQ(t.lines, c.lines) << c.why;
    // Comparing the two booleans checks both directions: text that fits must keep its full 36, and
    // text that doesn't must come out smaller.
    EXPECT_EQ(t.fontSize < 36.0f, c.shrunk) << c.why;
    EXPECT_LE(t.extent.x, c.box.x) << c.why;
    EXPECT_LE(t.extent.y, c.box.y) << c.why;
    // Glyph quads carry a margin of distance around the ink; their middles lie in the box.
    for (const PlacedGlyph& g : t.glyphs) {
      // Glyph positions are measured from the box's centre, so in a box 300 wide a middle has to
      // lie between -150 and 150.
      const glm::vec2 mid = (g.min + g.max) * 0.5f;
      EXPECT_LE(glm::abs(mid.x), c.box.x * 0.5f) << c.why;
      EXPECT_LE(glm::abs(mid.y), c.box.y * 0.5f) << c.why;
    }
  }
}

TEST(TextLayout, CentresItsLinesAndDrawsNothingForBlankText) {
  const TextLayout t = layoutText(gameFont(), "HI", {400, 100}, 40.0f);
  // A fatal check, because front() and back() below need a glyph to exist.
  ASSERT_EQ(t.glyphs.size(), 2u);
  // For a centred line the left and right edges cancel out: -20 and 20 add up to 0. A sum of 2
  // means the line is 1 unit off centre.
  EXPECT_NEAR(t.glyphs.front().min.x + t.glyphs.back().max.x, 0.0f, 2.0f) << "centred in x";
  EXPECT_LT(t.glyphs.front().max.x, t.glyphs.back().min.x + 10.0f) << "left to right";
  EXPECT_GT(t.glyphs.front().max.y, t.glyphs.front().min.y) << "y up";
  // Spaces and line breaks take up room but place no glyph, which is also why the last check, with
  // a space between its two characters, counts two.
  for (const char* blank : {"", "   ", " \n "})
    EXPECT_TRUE(layoutText(gameFont(), blank, {400, 100}, 40.0f).glyphs.empty()) << blank;
  // Characters the font does not bake still take a place (as '?').
  EXPECT_EQ(layoutText(gameFont(), "5 \xE2\x82\xAC", {400, 100}, 40.0f).glyphs.size(), 2u);
}

// The renderer's constructor is what loads the font, so the GL context has to be current before it
// runs, even though construction is expected to fail.
TEST(Font, AMissingOrForeignFileFailsNamingIt) {
  test::glContext();
  const std::filesystem::path missing = "/nonexistent/fonts/Missing-Bold.ttf";
  const std::filesystem::path foreign =
      std::filesystem::temp_directory_path() / "gearyard-not-a-font.ttf";
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // renderer opens the file.
  std::ofstream(foreign) << "this is no font";
  for (const auto& file : {missing, foreign}) {
    try {
      // Reaching the line after this one means that nothing was thrown. An exception that isn't a
      // std::runtime_error passes the handler and fails the test by itself.
      OverlayRenderer renderer(file);
      ADD_FAILURE() << "no error for " << file;
    } catch (const std::runtime_error& e) {
      // The message must contain the path, so that a failed start tells which file was at fault.
      EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
    }
  }
  std::filesystem::remove(foreign);
}

// [SECTION] The quad lists (no GL)

TEST(Sprite, ANameGivesItsPictureAndAPartsIconsLevelInOneLastDigitFromZeroToSix) {
  // The tints for levels 0 to 6, in that order. They are compared exactly below, so a change to a
  // colour in levelTint() has to be repeated here digit for digit.
  const glm::vec3 steel{0.6f, 0.6f, 0.62f}, bronze{0.72f, 0.45f, 0.2f}, silver{0.8f, 0.82f, 0.85f},
      gold{0.95f, 0.78f, 0.2f}, red{0.85f, 0.15f, 0.15f}, blue{0.15f, 0.35f, 0.85f},
      black{0.12f, 0.12f, 0.14f};
  // A level is read when a part's name ends in a dash and one digit up to 6. "icon-tire-12" has
  // two digits and "icon-wrench-2" is no part, so both fall back to the rounded card with level 0
  // and its steel tint.
  const struct {
    const char* name;
    Shape shape;
    int level;
    glm::vec3 tint;
  } cases[] = {
      {"icon-chassis-0", Shape::IconChassis, 0, steel},
      {"icon-tire-1", Shape::IconTire, 1, bronze},
      {"icon-engine-2", Shape::IconEngine, 2, silver},
      {"icon-carbody-3", Shape::IconCarBody, 3, gold},
      {"icon-formula-4", Shape::IconFormula, 4, red},
      {"icon-heavy-5", Shape::IconHeavy, 5, blue},
      {"icon-chassis-6", Shape::IconChassis, 6, black},
      {"icon-heavy", Shape::IconHeavy, 0, steel},  // the bare name: level 0's look
      {"panel", Shape::Panel, 0, steel},
      {"icon-wrench", Shape::IconWrench, 0, steel},
      {"icon-battery", Shape::IconBattery, 0, steel},
      {"icon-repairengine", Shape::IconRepairEngine, 0, steel},
      {"icon-nitro", Shape::IconNitro, 0, steel},
      // Not icons: drawn as any unknown name is.
      {"icon-tire-7", Shape::Rounded, 0, steel},
      {"icon-tire-9", Shape::Rounded, 0, steel},
      {"icon-tire-12", Shape::Rounded, 0, steel},
      {"icon-tire-x", Shape::Rounded, 0, steel},
      {"icon-tire-", Shape::Rounded, 0, steel},
      {"icon-wheel-3", Shape::Rounded, 0, steel},
      {"panel-3", Shape::Rounded, 0, steel},
      {"icon-wrench-2", Shape::Rounded, 0, steel},  // the repair requests have no level
      {"icon-nitro-0", Shape::Rounded, 0, steel},
      {"icon-repair-engine", Shape::Rounded, 0, steel},
      {"icon-repairengine-1", Shape::Rounded, 0, steel},
      {"icon-Battery", Shape::Rounded, 0, steel},
      {"icon-wrenches", Shape::Rounded, 0, steel},
      {"wrench", Shape::Rounded, 0, steel},
  };
  for (const auto& c : cases) {
    const Sprite sprite = spriteOf(c.name);
    EXPECT_EQ(sprite.shape, c.shape) << c.name;
    // shapeOf() and spriteOf() both take a name and must agree on the shape for known and unknown
    // names alike.
    EXPECT_EQ(shapeOf(c.name), c.shape) << c.name;
    EXPECT_EQ(sprite.level, c.level) << c.name;
    EXPECT_EQ(levelTint(sprite.level), c.tint) << c.name;
  }
}

// A scene with one screen canvas for elements to hang from. The members are initialised in the
// order they are declared, and each one uses those above it, so the order matters: the scene
// first, then its services, then the node and its canvas.
struct UiScene : testing::Test {
  Scene scene;
  // The layout is 1080 by 1920 units, so a screen of 540 by 960 puts an element at layout x 540 on
  // pixel 270.
  Screen& screen = scene.addService<Screen>(glm::vec2(540, 960));  // the overlay's scale: 0.5
  Overlay& overlay = scene.addService<Overlay>(scene);
  Node& ui = scene.createNode("ui");
  Canvas& canvas = ui.addComponent<Canvas>();

  // Adds an Image, or another graphic named as the template argument, under the given parent or
  // else directly under the canvas. The position is relative to the parent, so a child of a panel
  // moves with it.
  template <class G = Image>
  G& element(const char* name, glm::vec2 layoutPos, glm::vec2 size, Node* parent = nullptr) {
    return test::addElement<G>(scene, parent ? *parent : ui, name, layoutPos, size);
  }
  // Call it once the elements are in place: the frame it runs lays them out, and screenRect() is
  // read after that.
  void live() {
    scene.makeLive();
    frame();
  }
  void frame() { scene.runFrame(1.0f / 60.0f); }
};

// Builds one element for each reason to be left out (inactive, disabled, zero fill, inactive
// parent, nested world canvas) among three that are shown.
TEST_F(UiScene, ScreenQuadsAreTheShownElementsInHierarchyOrderWhereThePointerHitsThem) {
  Image& panel = element("panel", {540, 960}, {900, 1100});
  panel.picture = "panel";
  element("hidden", {100, 100}, {50, 50}).node().setActive(false);
  element("disabled", {100, 200}, {50, 50}).setEnabled(false);
  element("empty", {100, 300}, {50, 50}).setFillAmount(0.0f);
  // The element below is itself active, so it is the inactive parent that must keep it off the
  // screen.
  Node& closed = scene.createNode("closed", &ui);
  closed.setActive(false);
  element("inClosed", {100, 400}, {50, 50}, &closed);
  Node& ring = scene.createNode("ring", &ui);  // a world canvas inside: not on the screen
  ring.addComponent<Canvas>().renderMode = "world";
  element("inWorld", {100, 500}, {50, 50}, &ring);
  // Created after the other panels and nodes but as a child of the panel, so it must come second
  // in the list: children follow their parent before the parent's next sibling.
  Image& close = element("close", {390, 490}, {100, 100}, &panel.node());
  close.picture = "close";
  Image& odd = element("odd", {540, 200}, {200, 80});
  odd.picture = "no-such-picture";
  live();

  const std::vector<OverlayQuad> quads = screenQuads(scene, gameFont());
  // Fatal, since the loop below indexes three quads.
  ASSERT_EQ(quads.size(), 3u) << "the panel, its close button and the oddly named image";
  const Image* expected[] = {&panel, &close, &odd};
  const Shape shapes[] = {Shape::Panel, Shape::Close, Shape::Rounded};
  for (std::size_t i = 0; i < 3; ++i) {
    const ScreenRect r = expected[i]->screenRect();
    EXPECT_LT(glm::distance(glm::vec2(quads[i].centre), (r.min + r.max) * 0.5f), 1e-3f) << i;
    // halfX and halfY are the quad's half axes as vectors. A screen quad isn't turned, so the x of
    // one and the y of the other give its half size.
    const glm::vec2 half(quads[i].halfX.x, quads[i].halfY.y);
    EXPECT_LT(glm::distance(half, (r.max - r.min) * 0.5f), 1e-3f) << i;
    EXPECT_EQ(quads[i].kind(), shapes[i]) << i;
  }
  EXPECT_LT(glm::distance(glm::vec2(quads[1].centre), glm::vec2(465, 725)), 1e-3f)
      << "(540 + 390, 960 + 490) / 2";
}

// A button that cannot be pressed is drawn greyed, with its label: the same button pressable keeps
// its colours, and a label beside it is left alone.
TEST_F(UiScene, AButtonThatCannotBePressedIsDrawnGreyedWithWhatItHolds) {
  Image& pressable = element("pressable", {300, 300}, {200, 80});
  Image& dead = element("dead", {700, 300}, {200, 80});
  for (Image* b : {&pressable, &dead}) {
    b->color = {0.2f, 0.8f, 0.3f};
    b->node().addComponent<Button>();
  }
  dead.node().getComponent<Button>()->interactable = false;
  Text& price = element<Text>("price", {0, 0}, {200, 80}, &dead.node());
  price.text = "0";
  Text& beside = element<Text>("beside", {700, 500}, {200, 80});
  beside.text = "0";
  live();

  const std::vector<OverlayQuad> quads = screenQuads(scene, gameFont());
  ASSERT_GE(quads.size(), 4u);
  EXPECT_EQ(quads[0].colour, glm::vec4(0.2f, 0.8f, 0.3f, 1.0f)) << "pressable: as it is";
  const glm::vec4 greyed = quads[1].colour;
  EXPECT_NEAR(greyed.r, greyed.g, 0.1f) << "drained of its green";
  EXPECT_LT(greyed.g, 0.5f) << "and dimmed";
  EXPECT_LT(quads[2].colour.r, 0.7f) << "its label greyed too";
  EXPECT_EQ(quads.back().colour, glm::vec4(1.0f)) << "a label beside it as it is";
}

TEST_F(UiScene, WorldCanvasesBecomeBillboardsSizedByTheirWorldScaleFarthestFirst) {
  // Makes a world canvas with one image at its origin, so the image's position is the label's own.
  // The scale turns layout units into metres: 220 units at 0.01 are 2.2 m wide, a half axis of
  // 1.1.
  const auto worldLabel = [&](const char* name, glm::vec3 at) -> Image& {
    Node& n = scene.createNode(name);
    n.setLocalPosition(at);
    n.setLocalScale(glm::vec3(0.01f));  // a hundred layout units a metre, as the game's are
    n.addComponent<Canvas>().renderMode = "world";
    return element(name, {0, 0}, {220, 30}, &n);
  };
  // The near label is created before the far one, so hierarchy order would put it first. Finding
  // the far one at index 0 proves the sort by distance, which lets nearer labels blend over
  // farther ones.
  Image& near = worldLabel("near", {0, 2, 5});
  Image& far = worldLabel("far", {1, 2, 20});
  near.picture = far.picture = "station-bar";
  // Stands between the other two in depth and must drop out of the list, leaving two quads.
  worldLabel("empty", {0, 2, 10}).setFillAmount(0.0f);
  live();

  Billboarding camera;
  camera.eye = {0, 2, 0};  // looking along +z
  const std::vector<OverlayQuad> quads = worldQuads(scene, gameFont(), camera);
  ASSERT_EQ(quads.size(), 2u);
  EXPECT_EQ(quads[0].centre, far.node().position());
  EXPECT_EQ(quads[1].centre, near.node().position());
  EXPECT_NEAR(quads[1].halfX.x, 1.1f, 1e-5f) << "220 units at 0.01, halved";
  EXPECT_NEAR(quads[1].halfY.y, 0.15f, 1e-5f);
  EXPECT_TRUE(screenQuads(scene, gameFont()).empty()) << "world canvases are not on the screen";
}

// [SECTION] Drawn pictures

struct DrawnUi : UiScene {
  desktop::GlWindow& context = test::glContext();  // before the renderer, which needs it current
  OverlayRenderer renderer;
  FrameStats stats;

  // The screen canvases drawn over a clear picture of the screen's size.
  test::Picture drawScreen(glm::ivec2 size) {
    // The size changes the canvas scale, so screenRect() gives other values after this call. Tests
    // therefore read rectangles after drawing, not before.
    screen.setSize(glm::vec2(size));
    frame();  // the canvas fits the new size
    OffscreenTarget target(size);
    target.bind();
    glViewport(0, 0, size.x, size.y);
    // Clearing to zero alpha is what lets the tests take a pixel with alpha above 0 as one the
    // overlay has drawn.
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    stats = {};
    renderer.drawScreen(scene, size, stats);
    return {size, target.readPixels()};
  }
};

// The pixels of a picture with any alpha, as a screen rectangle (y up, from the bottom-left).
struct Ink {
  // The bounds start inside out, so the first inked pixel sets both corners. With no ink, count is
  // 0 and min stays greater than max, which makes a loop from min to max run zero times.
  int count = 0;
  glm::ivec2 min{1 << 20}, max{-1};
};
// Counts from the first corner up to, but not including, the second; a negative x in the second
// means the whole picture. The resulting max is the last inked pixel itself, so a width is max -
// min + 1. The range isn't clamped, so callers keep it within the picture.
Ink inkIn(const test::Picture& p, glm::ivec2 from = {0, 0}, glm::ivec2 to = {-1, -1}) {
  if (to.x < 0) to = p.size;
  Ink ink;
  for (int y = from.y; y < to.y; ++y)
    for (int x = from.x; x < to.x; ++x)
      if (p.at(x, p.size.y - 1 - y).a > 0) {
        ++ink.count;
        ink.min = glm::min(ink.min, glm::ivec2(x, y));
        ink.max = glm::max(ink.max, glm::ivec2(x, y));
      }
  return ink;
}

TEST_F(DrawnUi, AButtonIsDrawnInsideItsHitRectangleAtEverySize) {
  // Edges on whole pixels at both sizes (a quarter and half the layout).
  Image& plain = element("plain", {300, 1500}, {200, 120});
  Image& close = element("close", {800, 400}, {160, 160});
  close.picture = "close";
  live();
  for (const glm::ivec2 size : {glm::ivec2(270, 480), glm::ivec2(540, 960)}) {
    const test::Picture p = drawScreen(size);
    EXPECT_EQ(stats.drawCalls, 1) << "one batch for the whole canvas";
    for (const Image* image : {&plain, &close}) {
      const ScreenRect r = image->screenRect();
      // Counts again with a border of 4 pixels around the rectangle. If both counts are equal, the
      // border holds no ink and the drawing stays where the pointer can hit it.
      const Ink all = inkIn(p, glm::ivec2(r.min) - 4, glm::ivec2(r.max) + 4);
      const Ink inside = inkIn(p, glm::ivec2(r.min), glm::ivec2(glm::ceil(r.max)));
      EXPECT_GT(inside.count, 0) << image->node().name() << " at " << size.x;
      EXPECT_EQ(all.count, inside.count) << image->node().name() << " spills out of its rect";
      const glm::ivec2 centre((r.min + r.max) * 0.5f);
      EXPECT_EQ(p.at(centre.x, size.y - 1 - centre.y).a, 255) << image->node().name();
    }
    // The plain rectangle fills its rect to the pixel.
    const ScreenRect r = plain.screenRect();
    const Ink ink = inkIn(p, glm::ivec2(r.min) - 4, glm::ivec2(r.max) + 4);
    EXPECT_EQ(ink.min, glm::ivec2(r.min)) << size.x;
    // At 270 by 480 the plain image covers x from 50 to 100, so its last inked column is 99 and
    // adding 1 gives the rectangle's edge.
    EXPECT_EQ(ink.max + 1, glm::ivec2(r.max)) << size.x;
  }
}

// Draws three images at half fill side by side and probes one point in the share that must be
// covered and one in the share that must stay clear.
TEST_F(DrawnUi, FillsCoverTheirShareFromTheirStart) {
  const struct {
    const char* method;
    glm::vec2 filled, empty;  // points in the image, from its centre, in its half sizes
  } cases[] = {
      {"horizontal", {-0.5f, 0.0f}, {0.5f, 0.0f}},  // from the left
      {"vertical", {0.0f, -0.5f}, {0.0f, 0.5f}},    // from the bottom
      {"radial", {0.5f, 0.3f}, {-0.5f, 0.3f}},      // clockwise from the top: the right half
  };
  std::vector<Image*> images;
  for (int i = 0; i < 3; ++i) {
    Image& image = element(cases[i].method, {200.0f + 320.0f * float(i), 960.0f}, {200, 200});
    image.fillMethod = cases[i].method;
    image.setFillAmount(0.5f);
    images.push_back(&image);
  }
  live();
  const test::Picture p = drawScreen({540, 960});
  for (int i = 0; i < 3; ++i) {
    const ScreenRect r = images[std::size_t(i)]->screenRect();
    const glm::vec2 centre = (r.min + r.max) * 0.5f, half = (r.max - r.min) * 0.5f;
    // Maps a point from the image's half sizes to a pixel. The horizontal image is centred on x
    // 100 with a half width of 50, so -0.5 lands on pixel 75, which is filled, and 0.5 on pixel
    // 125, which is clear.
    const auto alphaAt = [&](glm::vec2 at) {
      const glm::ivec2 px(centre + at * half);
      return p.at(px.x, p.size.y - 1 - px.y).a;
    };
    EXPECT_EQ(alphaAt(cases[i].filled), 255) << cases[i].method;
    EXPECT_EQ(alphaAt(cases[i].empty), 0) << cases[i].method;
  }
  // Horizontal: exactly the left half of the columns.
  const ScreenRect r = images[0]->screenRect();
  const Ink ink = inkIn(p, glm::ivec2(r.min) - 2, glm::ivec2(r.max) + 2);
  EXPECT_EQ(ink.min.x, int(r.min.x));
  EXPECT_NEAR(float(ink.max.x + 1), (r.min.x + r.max.x) * 0.5f, 1.0f);
}

TEST_F(DrawnUi, APartsIconIsASilhouetteInItsLevelsTintTimesTheImagesColour) {
  // At the materials panel's size and scale: every part at level 3, the heavy body also bare, a
  // tire per level (and one tinted by its Image) and the card of a name that is no icon.
  const auto icon = [&](const std::string& picture, glm::vec2 at) -> Image& {
    Image& image = element(picture.c_str(), at, {104, 104});
    image.picture = picture;
    return image;
  };
  const char* parts[] = {"chassis", "tire", "engine", "carbody", "formula", "heavy"};
  std::vector<Image*> silhouettes;
  for (int i = 0; i < 6; ++i)
    silhouettes.push_back(
        &icon("icon-" + std::string(parts[i]) + "-3", {90.0f + 150.0f * float(i), 1700}));
  Image& bare = icon("icon-heavy", {90, 1500});
  std::vector<Image*> tires;
  for (int level = 0; level < kPartLevels; ++level)
    tires.push_back(
        &icon("icon-tire-" + std::to_string(level), {90.0f + 150.0f * float(level), 1300}));
  Image& tinted = icon("icon-tire-3", {90, 1100});
  tinted.color = {0.5f, 1.0f, 1.0f};
  Image& card = icon("icon-tire-9", {240, 1100});
  live();
  const test::Picture p = drawScreen({1080, 1920});

  // Telling a silhouette from a card rests on this share: a part's shape leaves a fair piece of
  // its square clear, while a card covers nearly all of it.
  const auto share = [&](const Image& image) {  // of its rect with ink
    const ScreenRect r = image.screenRect();
    return float(inkIn(p, glm::ivec2(r.min), glm::ivec2(r.max)).count) /
           ((r.max.x - r.min.x) * (r.max.y - r.min.y));
  };
  for (const Image* image : silhouettes) {
    EXPECT_GT(share(*image), 0.2f) << image->picture;
    EXPECT_LT(share(*image), 0.9f) << image->picture << " is not drawn as a card";
  }
  EXPECT_GT(share(card), 0.95f) << "a level past 6 is an unknown name";
  // Lists the inked pixels row by row from the image's own corner, so two images of the same size
  // can be compared wherever they stand.
  const auto mask = [&](const Image& image) {
    const ScreenRect r = image.screenRect();
    std::vector<bool> inked;
    for (int y = int(r.min.y); y < int(r.max.y); ++y)
      for (int x = int(r.min.x); x < int(r.max.x); ++x)
        inked.push_back(p.at(x, p.size.y - 1 - y).a > 0);
    return inked;
  };
  EXPECT_EQ(mask(bare), mask(*silhouettes[5])) << "the level changes the colour, not the shape";

  // On the tread, halfway up: the level's tint, unshaded.
  const auto treadColour = [&](const Image& image) {
    const ScreenRect r = image.screenRect();
    // A point 0.7 of the half width to the right and 0.25 of the half height up. For the tire
    // centred on (90, 1300) with a half size of 52, that is pixel (126, 1313).
    const glm::vec2 at = (r.min + r.max) * 0.5f + (r.max - r.min) * 0.5f * glm::vec2(0.7f, 0.25f);
    return glm::vec3(p.at(int(at.x), p.size.y - 1 - int(at.y))) / 255.0f;
  };
  for (int level = 0; level < kPartLevels; ++level) {
    const glm::vec3 drawn = treadColour(*tires[std::size_t(level)]);
    EXPECT_LT(glm::distance(drawn, levelTint(level)), 0.03f)
        << "level " << level << ": " << drawn.r << " " << drawn.g << " " << drawn.b;
  }
  // The colours multiply channel by channel: gold (0.95, 0.78, 0.2) times (0.5, 1, 1) gives
  // (0.475, 0.78, 0.2).
  EXPECT_LT(glm::distance(treadColour(tinted), levelTint(3) * tinted.color), 0.03f);
}

TEST_F(DrawnUi, ARepairRequestIsItsItemInItsOwnColoursOnAWhiteSpeechBubble) {
  // At the size the repair shop shows them, in pixels; each with the colours of its item.
  const struct {
    // Two colours to look for in each picture. They are matched within a small distance, so they
    // have to follow the colours that the item is drawn in.
    const char* picture;
    glm::vec3 main, accent;
  } cases[] = {
      {"icon-wrench", {0.6f, 0.63f, 0.68f}, {0.86f, 0.88f, 0.92f}},       // steel, its lit edge
      {"icon-battery", {0.24f, 0.26f, 0.3f}, {1.0f, 0.84f, 0.1f}},        // the box, the bolt
      {"icon-repairengine", {0.88f, 0.35f, 0.13f}, {0.5f, 0.2f, 0.08f}},  // the block, its fins
      {"icon-nitro", {0.14f, 0.4f, 0.9f}, {1.0f, 0.52f, 0.1f}},           // the bottle, its band
  };
  std::vector<Image*> images;
  for (int i = 0; i < 4; ++i) {
    Image& image = element(cases[i].picture, {150.0f + 200.0f * float(i), 1000}, {120, 120});
    image.picture = cases[i].picture;
    images.push_back(&image);
  }
  live();
  const test::Picture p = drawScreen({1080, 1920});

  for (int i = 0; i < 4; ++i) {
    const char* name = cases[i].picture;
    const ScreenRect r = images[std::size_t(i)]->screenRect();
    const glm::vec2 centre = (r.min + r.max) * 0.5f, half = (r.max - r.min) * 0.5f;
    const auto pixelAt = [&](glm::vec2 at) {  // at: from the centre, in half sizes
      const glm::ivec2 px(centre + at * half);
      return p.at(px.x, p.size.y - 1 - px.y);
    };
    // The bubble: opaque over its round, clear beyond it but for its tail below.
    int holes = 0, spills = 0;
    // Samples a grid of about 100 by 100 points over the image. At a half size of 60 pixels a step
    // is 1.2 pixels, so nearly the whole picture is looked at.
    for (float y = -1.0f; y < 1.0f; y += 0.02f)
      for (float x = -1.0f; x < 1.0f; x += 0.02f) {
        // The round's middle sits 0.05 above the image's centre, which leaves room for the tail
        // below.
        const float fromMiddle = glm::length(glm::vec2(x, y - 0.05f));
        // Between 0.8 and 0.95 neither check applies, because the round's soft edge falls there.
        // Beyond that, the strip within 0.3 of the middle is left out for the tail.
        if (fromMiddle < 0.8f && pixelAt({x, y}).a < 255) ++holes;
        if (fromMiddle > 0.95f && glm::abs(x) > 0.3f && pixelAt({x, y}).a > 0) ++spills;
      }
    EXPECT_EQ(holes, 0) << name;
    EXPECT_EQ(spills, 0) << name;
    EXPECT_EQ(pixelAt({0.0f, -0.93f}).a, 255) << name << ": the tail";
    EXPECT_EQ(pixelAt({0.0f, 0.97f}).a, 0) << name << ": the top of the round";
    // The first point is about 0.74 from the round's middle: within the bubble, yet outside the
    // central square where the item is looked for, so it shows bare background.
    const glm::u8vec4 inside = pixelAt({-0.5f, 0.6f}), outline = pixelAt({0.0f, 0.89f});
    // The smallest channel above 245 means that all three are close to full, hence white; the
    // largest below 60 means that all three are dark.
    EXPECT_GT(std::min({inside.r, inside.g, inside.b}), 245) << name << ": white";
    EXPECT_LT(std::max({outline.r, outline.g, outline.b}), 60) << name << ": its outline";

    // The item, in the middle: its main colour over much of it, its accent somewhere.
    int main = 0, accent = 0, all = 0;
    for (float y = -0.5f; y < 0.5f; y += 0.02f)
      for (float x = -0.5f; x < 0.5f; x += 0.02f, ++all) {
        const glm::vec3 c = glm::vec3(glm::u8vec3(pixelAt({x, y}))) / 255.0f;
        if (glm::distance(c, cases[i].main) < 0.08f) ++main;
        if (glm::distance(c, cases[i].accent) < 0.08f) ++accent;
      }
    EXPECT_GT(main, all / 8) << name << ": " << main << " of " << all;
    EXPECT_GT(accent, 4) << name;
  }
}

// The rectangle is 300 by 60 pixels here. Text that spilled over it would show up as a difference
// between the count for the whole picture and the count inside.
TEST_F(DrawnUi, ALabelsRectHoldsItsGlyphs) {
  Text& label = element<Text>("label", {540, 960}, {600, 120});
  label.text = "MANAGERS";
  label.fontSize = 80;
  label.color = {1, 0.8f, 0.2f};
  live();
  const test::Picture p = drawScreen({540, 960});
  const ScreenRect r = label.screenRect();
  const Ink inside = inkIn(p, glm::ivec2(r.min), glm::ivec2(r.max));
  EXPECT_EQ(inkIn(p).count, inside.count) << "nothing outside the label's rect";
  EXPECT_GT(inside.count, 500);
  EXPECT_EQ(stats.instances, 8) << "a quad a glyph";
  // Centred: the ink's middle is the rect's, and it is in the label's colour somewhere.
  EXPECT_NEAR(float(inside.min.x + inside.max.x) * 0.5f, (r.min.x + r.max.x) * 0.5f, 3.0f);
  EXPECT_NEAR(float(inside.min.y + inside.max.y) * 0.5f, (r.min.y + r.max.y) * 0.5f, 4.0f);
  // The label's colour comes to about (255, 204, 51) in bytes. Requiring full alpha skips the
  // blended edges of the glyphs. With no ink the loop doesn't run and the flag stays false, so the
  // test still fails.
  bool coloured = false;
  for (int y = inside.min.y; y <= inside.max.y; ++y)
    for (int x = inside.min.x; x <= inside.max.x; ++x)
      if (const glm::u8vec4 c = p.at(x, p.size.y - 1 - y); c.a == 255 && c.r > 240 && c.b < 70)
        coloured = true;
  EXPECT_TRUE(coloured);
}

// Seven ways for an element to have nothing to show, drawn together. Zero draw calls is asked for
// besides zero ink, so an empty batch may not be sent either.
TEST_F(DrawnUi, HiddenDisabledBlankAndEmptyElementsDrawNothing) {
  element("hidden", {200, 200}, {100, 100}).node().setActive(false);
  element("disabled", {500, 500}, {100, 100}).setEnabled(false);
  element("empty", {800, 800}, {100, 100}).setFillAmount(0.0f);
  element("clear", {800, 1200}, {100, 100}).alpha = 0.0f;
  element<Text>("blank", {540, 1500}, {600, 100}).text = "  ";
  Text& off = element<Text>("off", {540, 1700}, {600, 100});
  off.text = "hidden label";
  off.setEnabled(false);
  live();
  const test::Picture p = drawScreen({270, 480});
  EXPECT_EQ(inkIn(p).count, 0);
  EXPECT_EQ(stats.drawCalls, 0);
}

TEST_F(DrawnUi, WorldLabelsAreDepthTestedAgainstTheWorld) {
  // The camera stays at the origin and looks along +z, so the canvas at z 5 is straight ahead. Its
  // 200 units at a scale of 0.01 make a square of 2 m.
  Node& eye = scene.createNode("eye");
  eye.setTag("MainCamera");
  eye.addComponent<Camera>();
  Node& ring = scene.createNode("ring");
  ring.setLocalPosition({0, 0, 5});
  ring.setLocalScale(glm::vec3(0.01f));
  ring.addComponent<Canvas>().renderMode = "world";
  element("fill", {0, 0}, {200, 200}, &ring);
  live();
  const glm::ivec2 size{100, 100};
  OffscreenTarget target(size);
  target.bind();
  glViewport(0, 0, size.x, size.y);
  // The cleared depth stands in for the world's own: 1 is the far end, so the label passes the
  // depth test, and 0 is the near end, so the label has to fail it.
  for (const float worldDepth : {1.0f, 0.0f}) {  // far away, then nearer than anything
    glClearColor(0, 0, 0, 0);
    glClearDepthf(worldDepth);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    renderer.drawWorld(scene, size, stats);
    const test::Picture p{size, target.readPixels()};
    if (worldDepth == 1.0f) {
      EXPECT_EQ(p.at(50, 50).a, 255) << "a 2 m square 5 m ahead, in the middle of the view";
      EXPECT_EQ(p.at(2, 2).a, 0);
    } else {
      EXPECT_EQ(inkIn(p).count, 0) << "behind the world";
    }
  }
  // Puts back GL's default, because the context is shared and a later test that clears depth would
  // otherwise start with 0 and lose what it draws.
  glClearDepthf(1.0f);
}

TEST_F(DrawnUi, TheReadoutSitsOnADarkBoxInTheTopLeftCorner) {
  live();
  const glm::ivec2 size{540, 960};
  OffscreenTarget target(size);
  target.bind();
  glViewport(0, 0, size.x, size.y);
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT);
  renderer.drawReadout("16.7 ms\n42 draw calls", size, stats);
  const test::Picture p{size, target.readPixels()};
  const Ink ink = inkIn(p);
  EXPECT_LT(ink.min.x, 20);
  EXPECT_GT(ink.max.y, size.y - 20) << "at the top";
  EXPECT_LT(ink.max.x, size.x / 2);
  EXPECT_GT(ink.min.y, size.y / 2);
  // ink.max.y is the top row counting upwards, so the flip gives the picture's row and adding 2
  // moves down from it. The probe lies just inside the box's top left corner, clear of the text.
  const glm::u8vec4 box = p.at(ink.min.x + 2, size.y - 1 - ink.max.y + 2);
  EXPECT_LT(box.r, 40) << "dark";
  // Asks for a clearly visible box but not an opaque one, so it may let the world show through.
  EXPECT_GT(box.a, 100);
}

}  // namespace
}  // namespace gy::render
