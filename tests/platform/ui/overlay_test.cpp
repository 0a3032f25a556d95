#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/core/scene.hpp"
#include "platform/core/screen.hpp"
#include "platform/input/input.hpp"
#include "platform/ui/overlay.hpp"
#include "platform/ui/screen_anchor.hpp"
#include "platform/ui/test_element.hpp"

namespace gy {
namespace {

// A target for buttons: counts calls of its reflected operation.
class Counter : public Component {
  GY_COMPONENT(Counter, Component)

 public:
  int bumps = 0;
  void bump() { ++bumps; }
};

void Counter::describe(TypeBuilder<Counter>& t) {
  t.op("bump", &Counter::bump);
}

struct OverlayFixture : testing::Test {
  Scene scene;
  Screen& screen = scene.addService<Screen>();
  Input& input = scene.addService<Input>();
  Overlay& overlay = scene.addService<Overlay>(scene);
  Node& ui = scene.createNode("ui");
  Canvas& canvas = ui.addComponent<Canvas>();

  template <class G = Image>
  G& element(const char* name, glm::vec2 layoutPos, glm::vec2 size, Node* parent = nullptr) {
    return test::addElement<G>(scene, parent ? *parent : ui, name, layoutPos, size);
  }
  void frame() { scene.runFrame(1.0f / 60.0f); }
  void tap(glm::vec2 down, glm::vec2 up) {
    input.pointerDown(down);
    input.pointerUp(up);
    frame();
    frame();
  }
};

TEST_F(OverlayFixture, HitTestsUseScreenPixelsOfAScaledCanvas) {
  screen.setSize({540, 960});  // half the reference: the overlay's scale is 0.5
  Image& panel = element("panel", {200, 400}, {100, 100});  // screen centre (100, 200), 50 wide
  Image& hidden = element("hidden", {1000, 400}, {100, 100});
  hidden.node().setActive(false);
  Node& closed = scene.createNode("closed", &ui);
  closed.setActive(false);
  element("inClosed", {1000, 1000}, {100, 100}, &closed);
  Image& decor = element("decor", {1000, 1600}, {100, 100});
  decor.raycastTarget = false;
  Image& off = element("off", {200, 1600}, {100, 100});
  off.setEnabled(false);
  element<Text>("label", {200, 1000}, {100, 100});  // labels do not catch the pointer by default
  Text& hitLabel = element<Text>("hitLabel", {600, 1000}, {100, 100});
  hitLabel.raycastTarget = true;
  scene.makeLive();
  frame();

  EXPECT_FLOAT_EQ(ui.localScale().x, 0.5f);
  const struct {
    glm::vec2 p;
    bool over;
    const char* why;
  } cases[] = {
      {{100, 200}, true, "panel centre"},
      {{125, 225}, true, "panel corner, edges included"},
      {{126, 200}, false, "just right of the panel (its layout edge, unscaled, would be 250)"},
      {{200, 400}, false, "the panel's layout position is not its screen position"},
      {{500, 200}, false, "hidden image"},
      {{500, 500}, false, "image under a hidden node"},
      {{500, 800}, false, "image that is no raycast target"},
      {{100, 800}, false, "disabled image"},
      {{100, 500}, false, "text label"},
      {{300, 500}, true, "text label made a raycast target"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(overlay.isOverElement(c.p), c.over) << c.why;

  EXPECT_EQ(overlay.elementAt({100, 200}), &panel);
  input.pointerMove({100, 200});
  frame();
  EXPECT_TRUE(overlay.isPointerOverUI());
  hidden.node().setActive(true);  // shown again, it is hit at once
  EXPECT_TRUE(overlay.isOverElement({500, 200}));
}

// The hub's panels hang under the walking character, yet stay put on the screen; a ring over a
// truck is in the world and never takes the pointer.
TEST_F(OverlayFixture, AScreenCanvasIgnoresItsNodesWorldPoseAndAWorldCanvasTakesNoHits) {
  Node& character = scene.createNode("character");
  Node& hud = scene.createNode("hud", &character);
  hud.addComponent<Canvas>();
  Image& panel = element("panel", {300, 500}, {100, 100}, &hud);
  Node& truck = scene.createNode("truck");
  Node& ringCanvas = scene.createNode("ringcanvas", &truck);
  ringCanvas.addComponent<Canvas>().renderMode = "world";
  ringCanvas.setPosition({300, 500, 0});  // right where the panel is on the screen
  Image& ring = element("ring", {0, 0}, {400, 400}, &ringCanvas);
  scene.makeLive();
  frame();

  for (const auto& pose :
       {std::pair{glm::vec3(0.0f), 0.0f}, std::pair{glm::vec3(40, 0, -70), 90.0f},
        std::pair{glm::vec3(-5, 2, 12), 200.0f}}) {
    character.setPosition(pose.first);
    character.setEulerAngles({0, pose.second, 0});
    frame();
    EXPECT_EQ(overlay.elementAt({300, 500}), &panel) << "at " << pose.second << " degrees";
    EXPECT_EQ(overlay.elementAt({345, 545}), &panel);
    EXPECT_EQ(overlay.elementAt({360, 500}), nullptr) << "the ring is not hit, nor the panel";
  }
  EXPECT_TRUE(ring.enabled());
  EXPECT_FLOAT_EQ(ringCanvas.localScale().x, 1.0f) << "a world canvas keeps its own scale";
}

TEST_F(OverlayFixture, CanvasScaleFollowsTheScreen) {
  scene.makeLive();
  EXPECT_FLOAT_EQ(ui.localScale().x, 1.0f) << "the reference screen gives scale 1";
  screen.setSize({2160, 3840});
  frame();
  EXPECT_FLOAT_EQ(ui.localScale().x, 2.0f);
  // A wide window: fitting the width (match 0) or the height (match 1).
  EXPECT_FLOAT_EQ(canvas.scaleFor({2160, 1920}), 2.0f);
  canvas.match = 1.0f;
  EXPECT_FLOAT_EQ(canvas.scaleFor({2160, 1920}), 1.0f);
  canvas.match = 0.5f;
  EXPECT_NEAR(canvas.scaleFor({2160, 1920}), std::sqrt(2.0f), 1e-5f);
}

// A phone taller than 9:16 has more layout pixels above the reference's 1920: anchored elements
// keep their distance from their edge, and hit tests follow them.
TEST_F(OverlayFixture, AnchoredElementsKeepToTheirEdgeOnATallerScreen) {
  Image& counter = element("counter", {540, 1810}, {400, 100});
  Image& panel = element("panel", {540, 960}, {800, 800});
  Image& button = element("button", {960, 330}, {150, 150});
  counter.node().addComponent<ScreenAnchor>().edge = "top";
  panel.node().addComponent<ScreenAnchor>().edge = "middle";
  button.node().addComponent<ScreenAnchor>();  // bottom
  const auto centreY = [](const Image& i) {
    const ScreenRect r = i.screenRect();
    return (r.min.y + r.max.y) * 0.5f;
  };
  scene.makeLive();
  const struct {
    glm::vec2 screen;
    float counter, panel, button;  // screen pixels from the bottom
  } cases[] = {
      {{1080, 1920}, 1810, 960, 330},   // the reference: where the scene puts them
      {{1080, 2400}, 2290, 1200, 330},  // a 9:20 phone: 480 more layout pixels
      {{540, 1200}, 1145, 600, 165},    // the same at half the pixels
      {{1080, 1920}, 1810, 960, 330},   // and back
      {{1080, 1600}, 1490, 800, 330},   // shorter than the reference
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.screen.x) + " x " + std::to_string(c.screen.y));
    screen.setSize(c.screen);
    frame();
    EXPECT_NEAR(centreY(counter), c.counter, 0.01f);
    EXPECT_NEAR(centreY(panel), c.panel, 0.01f);
    EXPECT_NEAR(centreY(button), c.button, 0.01f);
    EXPECT_TRUE(overlay.isOverElement({c.screen.x * 0.5f, c.counter}));
  }
}

TEST(Image, FillAmountStaysWithinZeroAndOne) {
  Image image;
  const FieldInfo* field = Image::staticType().findField("fillAmount");
  ASSERT_NE(field, nullptr);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    float in, out;
  } cases[] = {{0.25f, 0.25f}, {1.5f, 1.0f}, {-0.5f, 0.0f}, {nan, 0.0f}, {1.0f, 1.0f}};
  for (const auto& c : cases) {
    image.setFillAmount(c.in);
    EXPECT_EQ(image.fillAmount(), c.out) << "setter, " << c.in;
    image.setFillAmount(0.5f);
    EXPECT_FALSE(field->set(image, Value(c.in)));
    EXPECT_EQ(image.fillAmount(), c.out) << "reflected field, " << c.in;
    EXPECT_EQ(*field->get(image).as<float>(), c.out);
  }
  EXPECT_TRUE(field->set(image, Value(std::string("full")))) << "a wrong kind is refused";
  EXPECT_EQ(image.fillAmount(), 1.0f);
}

struct ButtonFixture : OverlayFixture {
  Counter& counter = scene.createNode("target").addComponent<Counter>();
  Image& image = element("buy", {500, 500}, {200, 100});
  Button& button = image.node().addComponent<Button>();

  void SetUp() override {
    button.target = &counter;
    button.operation = "bump";
    scene.makeLive();
  }
};

TEST_F(ButtonFixture, PressAndReleaseOverTheButtonClicksIt) {
  tap({500, 500}, {590, 540});
  EXPECT_EQ(counter.bumps, 1);
  tap({500, 500}, {700, 500});  // slid off before letting go
  tap({700, 500}, {500, 500});  // pressed elsewhere
  EXPECT_EQ(counter.bumps, 1);

  // The label on the button passes the press to it.
  element<Text>("caption", {0, 0}, {50, 50}, &image.node()).raycastTarget = true;
  tap({500, 500}, {500, 500});
  EXPECT_EQ(counter.bumps, 2);

  button.interactable = false;
  tap({500, 500}, {500, 500});
  EXPECT_EQ(counter.bumps, 2);
}

TEST_F(ButtonFixture, AnElementDrawnOnTopTakesThePress) {
  element("cover", {500, 500}, {300, 300});  // a later sibling, drawn over the button
  tap({500, 500}, {500, 500});
  EXPECT_EQ(counter.bumps, 0);
}

TEST_F(ButtonFixture, ClickIsAReflectedOperationToo) {
  EXPECT_TRUE(button.call("click"));
  EXPECT_EQ(counter.bumps, 1);
  counter.node().setActive(false);  // a hidden target still gets the call, like any operation
  button.click();
  EXPECT_EQ(counter.bumps, 2);
  scene.destroy(counter.node());
  frame();
  button.click();  // the target is gone: nothing happens
}

}  // namespace
}  // namespace gy
