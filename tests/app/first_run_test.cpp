// A new player's first run: from a fresh store, a scripted player who knows nothing of the
// factory and does only what the hints say, through the pointer, reaches the tutorial's last
// step. What it goes by is what is on screen: the first hint and the hand over the truck, the
// guide arrow (which way it points), parts moving on or off the truck, the parked cars, the sale
// showcase's text, the bills on the piles and an open panel's close button. Where the arrow
// led it, it remembers, and goes round that way again once the arrow has gone. It steers round
// what stands in its way as anybody would (over the floor's navigation mesh); where to go it takes
// from the hints alone.

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/autopilot/sight.hpp"
#include "app/autopilot/stick.hpp"
#include "app/world.hpp"
#include "game/state/keys.hpp"
#include "platform/core/node.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/screen.hpp"
#include "platform/input/input.hpp"
#include "platform/nav/nav_world.hpp"
#include "platform/physics/collider.hpp"
#include "platform/prefs/store.hpp"
#include "platform/ui/graphic.hpp"

namespace gy {
namespace {

constexpr int kFps = 60;
constexpr int kPartsSettle = kFps * 3 / 2;  // parts stopped moving this long: the stop is done
constexpr int kFirstPart = 3 * kFps;        // at a stop, the first part comes within this long
constexpr float kAhead = 10.0f;             // it heads this far along the arrow
constexpr int kCashWait = 12 * kFps;        // after a sale it waits this long for the cash

glm::vec2 flat(glm::vec3 p) {
  return {p.x, p.z};
}

float angleBetween(glm::vec2 a, glm::vec2 b) {
  return std::acos(std::clamp(glm::dot(a, b), -1.0f, 1.0f));
}

class NewPlayer {
 public:
  explicit NewPlayer(Scene& scene)
      : scene_(scene),
        eyes_(scene),
        walk_(scene, settings(0.5f)),
        drive_(scene, settings(1.4f)),
        stick_(Screen::sizeOf(scene) * glm::vec2(0.5f, 0.42f), 85.0f),
        ftut_(*scene.findByName("ftut")),
        hand_(*scene.findByName("handtut")),
        selltext_(*scene.findByName("selltext")) {
    walk_.run(scene);
    drive_.run(scene);
    for (const char* zone : {"moneyzone", "moneyzone1", "moneyzone2"})
      moneyZones_.push_back(flat(scene.findByName(zone)->position()));
  }

  // What it has learned from the arrow: the truck's stops in order, and where the car was sold.
  const std::vector<glm::vec2>& tour() const { return tour_; }
  std::optional<glm::vec2> sellAt() const { return sellAt_; }
  bool readTheSaleText() const { return toldToSell_; }

  void beforeFrame() {
    Input& input = scene_.service<Input>();
    ++frame_;
    if (tapAt_) {
      input.pointerUp(*tapAt_);
      tapAt_.reset();
      return;
    }
    const Sight s = eyes_.look(scene_);
    if (s.load() != lastLoad_) {
      lastLoad_ = s.load();
      loadChangedAt_ = frame_;
    }
    if (selltext_.activeInHierarchy()) toldToSell_ = true;
    if (s.guide) lastGuide_ = s.guide;

    // A panel it walked into: its close button.
    if (s.panel || s.otherPanelClose) {
      stick_.release(input);
      tapAt_ = s.panel ? s.closeTap : *s.otherPanelClose;
      input.pointerDown(*tapAt_);
      return;
    }
    // "Walk into the tow truck to drive it", with the hand over it.
    if (ftut_.activeInHierarchy()) return walkInto(input, s, flat(hand_.position()));
    if (s.guide) return followArrow(input, s);
    // The arrow has gone with the first sale: the car it rode was sold where it last stood.
    if (lastGuide_ && !sellAt_) {
      sellAt_ = lastGuide_->from;
      soldAt_ = frame_;
    }
    goRound(input, s);
  }

 private:
  static NavSettings settings(float radius) {
    NavSettings n;
    n.agentRadius = radius;
    return n;
  }
  bool partsMoving() const { return frame_ - loadChangedAt_ < kPartsSettle; }

  // Walks up to `target` and leans on it; leaning long with nothing happening (it touched a car
  // before the car had stopped), it steps back and comes again.
  void walkInto(Input& input, const Sight& s, glm::vec2 target) {
    const glm::vec2 to = target - s.character;
    if (backOff_ > 0) {
      --backOff_;
      stick_.push(input, s, -to, 0.6f);
      return;
    }
    if (glm::length(to) > 3.0f) {
      leaning_ = 0;
      head(input, s, walk_, s.character, target, 2.5f);
      return;
    }
    stick_.push(input, s, to, 0.5f);
    if (++leaning_ > 3 * kFps) {
      leaning_ = 0;
      backOff_ = kFps;
    }
  }

  static const ParkedCar* nearest(const std::vector<ParkedCar>& cars, glm::vec2 to) {
    const ParkedCar* best = nullptr;
    for (const ParkedCar& car : cars)
      if (!best || glm::distance(car.at, to) < glm::distance(best->at, to)) best = &car;
    return best;
  }
  // The nearest parked car with no other standing in its way to the sell point (a car parked
  // later in front of it), else the nearest.
  const ParkedCar* freeCar(const Sight& s) const {
    const ParkedCar* best = nullptr;
    for (const ParkedCar& car : s.parked) {
      if (sellAt_ && blocked(car, s.parked)) continue;
      if (!best || glm::distance(car.at, s.character) < glm::distance(best->at, s.character))
        best = &car;
    }
    return best ? best : nearest(s.parked, s.character);
  }
  bool blocked(const ParkedCar& car, const std::vector<ParkedCar>& parked) const {
    const glm::vec2 way = glm::normalize(*sellAt_ - car.at);
    for (const ParkedCar& other : parked) {
      const glm::vec2 off = other.at - car.at;
      const float ahead = glm::dot(off, way);
      const float aside = std::abs(off.x * way.y - off.y * way.x);
      if (ahead > 0.5f && ahead < 8.0f && aside < 3.5f) return true;
    }
    return false;
  }
  void takeCar(Input& input, const Sight& s, const ParkedCar& car) {
    car_ = car.node;
    walkInto(input, s, car.at);
  }

  // Heads for `target` along a way round what stands in between; true once there.
  bool head(Input& input, const Sight& s, NavWorld& nav, glm::vec2 at, glm::vec2 target,
            float within) {
    if (glm::distance(route_.destination(), target) > 2.0f || !routing_) {
      route_.set(target, within);
      routing_ = true;
    }
    const bool onFoot = &nav == &walk_;
    const bool there = route_.step(input, stick_, s, nav, at, 3.0f,
                                   onFoot ? keepOff(s) : std::span<const Square>());
    if (there) routing_ = false;
    return there;
  }
  // The pads it does not mean to step on: the panels' zones, and the money pads unless it goes
  // for the cash.
  std::span<const Square> keepOff(const Sight& s) {
    keepOff_.clear();
    for (const Sight::PanelZone& p : s.panelZones)
      keepOff_.push_back(p.square);
    if (!forCash_)
      for (glm::vec2 pad : moneyZones_)
        keepOff_.push_back(Square{pad - 1.5f, pad + 1.5f});
    return keepOff_;
  }

  void followArrow(Input& input, const Sight& s) {
    const Sight::Guide& g = *s.guide;
    if (s.truckDriven) {
      wasDriving_ = true;
      // At a stop parts move on or off the truck: it waits for them, and remembers the place.
      if (partsMoving()) {
        stick_.release(input);
        routing_ = false;
        if (tour_.empty() || glm::distance(tour_.back(), s.truck) > 5.0f) tour_.push_back(s.truck);
        return;
      }
      head(input, s, drive_, s.truck, g.from + g.towards * kAhead, 1.0f);
      return;
    }
    if (wasDriving_) {
      // The driver got out where the arrow led the truck last: the tour's end.
      wasDriving_ = false;
      tour_.push_back(s.truck);
    }
    if (!s.characterShown) {  // at the wheel of a car: the arrow shows the way to sell it
      head(input, s, drive_, g.from, g.from + g.towards * kAhead, 1.0f);
      return;
    }
    // On foot: a car that has parked is the one to take; else the arrow leads on, until it
    // swings round behind (walked past what it points at), and there it waits.
    if (const ParkedCar* car = nearest(s.parked, s.character)) return takeCar(input, s, *car);
    if (arrived_) {
      stick_.release(input);
      return;
    }
    if (lastHeading_ && angleBetween(*lastHeading_, g.towards) > 1.7f) {
      arrived_ = true;
      stick_.release(input);
      return;
    }
    lastHeading_ = g.towards;
    head(input, s, walk_, s.character, g.from + g.towards * kAhead, 1.0f);
  }

  // Once the arrow has gone: the cash, the parked cars to sell, else the round the arrow taught.
  void goRound(Input& input, const Sight& s) {
    if (!s.characterShown && !s.truckDriven) return driveCar(input, s);
    if (inCar_) {  // just got out of a car at the sell point: "then pick up the cash"
      inCar_ = false;
      soldAt_ = frame_;
    }
    if (s.truckDriven) return driveTour(input, s);
    stop_ = 0;
    waitingAt_.reset();
    forCash_ = false;
    for (int i = 0; i < kSellPoints; ++i)
      if (toldToSell_ && s.bills[static_cast<std::size_t>(i)] > 0) {
        forCash_ = true;
        head(input, s, walk_, s.character, moneyZones_[static_cast<std::size_t>(i)], 0.6f);
        return;
      }
    // The cash of a sale comes a little after it: it waits for it by the sell point.
    if (soldAt_ && frame_ - *soldAt_ < kCashWait) {
      stick_.release(input);
      return;
    }
    if (const ParkedCar* car = freeCar(s); car && toldToSell_) return takeCar(input, s, *car);
    walkInto(input, s, s.truck);
  }

  // At the wheel of a car: straight for where the first car was sold, as the arrow led it; stuck
  // behind something (a car parked in front), it turns off to one side a while, the other side
  // the next time.
  void driveCar(Input& input, const Sight& s) {
    inCar_ = true;
    const Node* car = car_.get();
    if (!car || !sellAt_) return;
    const glm::vec2 at = flat(car->position());
    const glm::vec2 to = *sellAt_ - at;
    const float left = glm::length(to);
    const glm::vec2 d = to / std::max(left, 1e-3f);
    if (frame_ % kFps == 0) {
      if (detour_ == 0 && glm::distance(at, lastCarAt_) < 0.5f) {
        detour_ = 2 * kFps;
        detourSign_ = -detourSign_;
      }
      lastCarAt_ = at;
    }
    if (detour_ > 0) {
      --detour_;
      stick_.push(input, s, detourSign_ * glm::vec2(-d.y, d.x) - 0.3f * d, 1.0f);
    } else if (left > 0.5f) {
      stick_.push(input, s, d, left > 6.0f ? 1.0f : 0.5f);
    }
  }

  void driveTour(Input& input, const Sight& s) {
    if (tour_.empty()) return;
    const std::size_t at = std::min(stop_, tour_.size() - 1);
    if (!waitingAt_) {
      if (head(input, s, drive_, s.truck, tour_[at], 1.5f)) {
        waitingAt_ = frame_;
        loadChangedAt_ = -kPartsSettle;
      }
      return;
    }
    stick_.release(input);
    const bool started = loadChangedAt_ >= *waitingAt_;
    if ((started && !partsMoving()) || (!started && frame_ - *waitingAt_ > kFirstPart)) {
      waitingAt_.reset();
      ++stop_;
    }
  }

  Scene& scene_;
  Eyes eyes_;
  NavWorld walk_, drive_;
  Stick stick_;
  Route route_;
  bool routing_ = false;
  std::vector<Square> keepOff_;
  const Node& ftut_;
  const Node& hand_;
  const Node& selltext_;
  std::vector<glm::vec2> moneyZones_;

  long frame_ = 0;
  std::optional<glm::vec2> tapAt_;
  NodeRef car_;  // the car it walked into last
  int leaning_ = 0, backOff_ = 0;
  int detour_ = 0;
  glm::vec2 lastCarAt_{0.0f};
  float detourSign_ = 1.0f;
  int lastLoad_ = 0;
  long loadChangedAt_ = -kPartsSettle;
  bool toldToSell_ = false;
  std::optional<Sight::Guide> lastGuide_;
  std::optional<glm::vec2> lastHeading_;
  bool arrived_ = false;
  bool wasDriving_ = false;
  std::vector<glm::vec2> tour_;
  std::optional<glm::vec2> sellAt_;
  std::size_t stop_ = 0;
  std::optional<long> waitingAt_;
  bool inCar_ = false;
  bool forCash_ = false;
  std::optional<long> soldAt_;
};

// A driver gets out of a sold car within two units of it, anywhere in its sell point: never in a
// money zone, so that walking into one is always a fresh entry.
TEST(FirstRun, TheDriverGetsOutOfASoldCarOutsideEveryMoneyZone) {
  prefs::MemoryStore store{keyTable()};
  auto scene = loadWorld(defaultSceneFile(), store, Screen::kDefaultSize);
  std::vector<Square> money, sell;
  scene->forEachNode([&](Node& n) {
    const BoxCollider* box = n.getComponent<BoxCollider>();
    if (!box || !(n.compareTag("getmoney") || n.compareTag("sellpoint"))) return true;
    const glm::vec3 half = box->size * n.lossyScale() * 0.5f;
    const glm::vec2 centre = flat(n.transformPoint(box->center));
    const Square square{centre - glm::vec2(half.x, half.z), centre + glm::vec2(half.x, half.z)};
    (n.compareTag("getmoney") ? money : sell).push_back(square);
    return true;
  });
  ASSERT_EQ(money.size(), 3u);
  ASSERT_EQ(sell.size(), 3u);
  constexpr float kStepAside = 2.0f;
  const auto overlap = [](const Square& a, const Square& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
  };
  for (const Square& point : sell)
    for (const Square& zone : money)
      EXPECT_FALSE(overlap(point.grown(kStepAside), zone));
}

TEST(FirstRun, ANewPlayerWhoOnlyFollowsTheHintsReachesTheLastStep) {
  prefs::MemoryStore store{keyTable()};
  auto scene = loadWorld(defaultSceneFile(), store, Screen::kDefaultSize);
  NewPlayer player(*scene);
  const auto step = [&] { return store.readInt(keyId(Key::tut)).value_or(0); };
  constexpr long kHalfAnHour = 30L * 60 * kFps;
  long f = 0;
  for (; f < kHalfAnHour && step() < 6; ++f) {
    player.beforeFrame();
    scene->runFrame(1.0f / kFps);
  }
  EXPECT_EQ(step(), 6) << "after " << f / kFps << " s";
  RecordProperty("game_seconds", static_cast<int>(f / kFps));
  EXPECT_TRUE(player.readTheSaleText());
  // The arrow taught it the four stations and their rollers, and the stacker.
  EXPECT_EQ(player.tour().size(), 9u);
  EXPECT_TRUE(player.sellAt());
}

}  // namespace
}  // namespace gy
