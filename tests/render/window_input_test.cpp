// The window's mouse and fingers reach the game as its one pointer, through the letterboxed
// viewport: a tap lands on the button drawn under it, whatever the window's shape.

#include <gtest/gtest.h>

#include "app/desktop/pointer_feed.hpp"
#include "app/world.hpp"
#include "game/state/keys.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/screen.hpp"
#include "platform/prefs/store.hpp"
#include "platform/ui/graphic.hpp"

namespace gy {
namespace {

// A window's shape for the tap test: drawable in pixels, points in window units. Their ratio is
// the pixel density, so 1080 over 360 gives the phone 3 pixels a point.
struct Window {
  const char* name;
  glm::ivec2 drawable, points;
  bool finger;
};

// Positions are cut to whole points, as SDL's mouse events hold integers. Motion and button events
// keep them in different union members, hence the branch.
SDL_Event mouse(Uint32 type, glm::vec2 at) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = int(at.x);
    e.motion.y = int(at.y);
  } else {
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = int(at.x);
    e.button.y = int(at.y);
  }
  return e;
}

// SDL gives touches as fractions of the window, so x 180 in a window 360 wide becomes 0.5. Calls
// without an id all speak for finger 7.
SDL_Event finger(Uint32 type, glm::vec2 at, glm::ivec2 points, SDL_FingerID id = 7) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = at.x / float(points.x);
  e.tfinger.y = at.y / float(points.y);
  return e;
}

TEST(WindowInput, ATapOnAPanelsButtonsBuysThenClosesAndLeavesTheCharacterWhereItIs) {
  const Window windows[] = {
      {"a landscape desktop window", {1280, 720}, {1280, 720}, false},
      {"a high-DPI portrait window", {1080, 1920}, {540, 960}, false},
      {"a phone's finger", {1080, 2340}, {360, 780}, true},
  };
  for (const Window& w : windows) {
    SCOPED_TRACE(w.name);
    const render::Viewport vp = render::fitViewport(w.drawable, w.points);
    prefs::MemoryStore store(keyTable());
    store.setInt(keyId(Key::money), 5000);
    store.setInt(keyId(Key::tut), 4);  // the panel zones show from the tutorial's fourth step
    auto scene = loadWorld(defaultSceneFile(), store, glm::vec2(vp.size));
    Node& hub = *scene->findByName("player");
    Node& panel = *scene->findByName("managepanel");
    hub.setPosition(scene->findByName("managezone")->position());
    for (int i = 0; i < 30 && !panel.activeInHierarchy(); ++i)
      scene->runFrame(1.0f / 60.0f);
    ASSERT_TRUE(panel.activeInHierarchy());
    const glm::vec3 standing = hub.position();

    // The window point over the middle of a button as drawn.
    const auto over = [&](const char* button) {
      const ScreenRect r = scene->findPath(button)->getComponent<Image>()->screenRect();
      const glm::vec2 px = (r.min + r.max) * 0.5f + glm::vec2(vp.origin);
      return glm::vec2{px.x / vp.pixelsPerPoint, (float(w.drawable.y) - px.y) / vp.pixelsPerPoint};
    };

    PointerFeed feed;
    Input& input = scene->service<Input>();
    const auto send = [&](const SDL_Event& e) {
      feed.handle(e, input, vp, w.drawable, w.points);
      scene->runFrame(1.0f / 60.0f);
    };
    const auto tap = [&](const char* button) {
      const glm::vec2 at = over(button);
      if (w.finger) {
        send(finger(SDL_FINGERDOWN, at, w.points));
        send(finger(SDL_FINGERDOWN, at + glm::vec2(40, 0), w.points, 8));  // a second finger
        send(finger(SDL_FINGERUP, at, w.points));
      } else {
        send(mouse(SDL_MOUSEBUTTONDOWN, at));
        send(mouse(SDL_MOUSEMOTION, at + glm::vec2(1, 1)));
        send(mouse(SDL_MOUSEBUTTONUP, at + glm::vec2(1, 1)));
      }
      for (int i = 0; i < 20; ++i)
        scene->runFrame(1.0f / 60.0f);
    };
    tap("player/hud/managepanel/speedrow/buy");
    EXPECT_EQ(store.readInt(keyId(Key::speedup)), 1);
    EXPECT_EQ(store.readInt(keyId(Key::money)), 1500);
    EXPECT_EQ(scene->findByName("counter")->getComponent<Text>()->text, "1500");
    EXPECT_TRUE(panel.activeInHierarchy());

    tap("player/hud/managepanel/close");
    EXPECT_FALSE(panel.activeInHierarchy());
    EXPECT_FALSE(feed.held());
    EXPECT_LT(glm::length(hub.position() - standing), 1e-3f) << "the tap did not steer";

    // With the joystick free again, a press on the paint button (shown on its panel, as the open
    // paint room shows it) dragged off it steers nothing.
    scene->findPath("player/hud/paintpanel")->setActive(true);
    scene->findPath("player/hud/paintpanel/paintbutton")->setActive(true);
    const glm::vec2 paint = over("player/hud/paintpanel/paintbutton");
    send(mouse(SDL_MOUSEBUTTONDOWN, paint));
    for (int i = 1; i <= 30; ++i)
      send(mouse(SDL_MOUSEMOTION, paint - glm::vec2(float(i) * 4.0f, float(i) * 4.0f)));
    send(mouse(SDL_MOUSEBUTTONUP, paint - glm::vec2(120, 120)));
    EXPECT_LT(glm::length(hub.position() - standing), 1e-3f) << "a press on a button steered";
  }
}

TEST(WindowInput, APressOffTheGameInTheBarsLandsOutsideItsScreen) {
  const render::Viewport vp = render::fitViewport({1280, 720}, {1280, 720});
  Input input;
  PointerFeed feed;
  feed.handle(mouse(SDL_MOUSEBUTTONDOWN, {20, 360}), input, vp, {1280, 720}, {1280, 720});
  // No scene runs frames here, so the test latches the input itself before reading it. The strip
  // starts at pixel 437, which puts a press at 20 well left of zero.
  input.latch(1);
  EXPECT_TRUE(input.pointerHeld());
  EXPECT_LT(input.pointerPosition().x, 0.0f);
  feed.release(input);
  input.latch(2);
  EXPECT_TRUE(input.pointerReleased()) << "losing the window lets go";
}

}  // namespace
}  // namespace gy
