#include "app/autopilot/autopilot.hpp"

#include <algorithm>
#include <climits>
#include <optional>
#include <random>
#include <set>

#include "app/autopilot/sight.hpp"
#include "app/autopilot/stick.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/screen.hpp"
#include "platform/input/input.hpp"
#include "platform/nav/nav_world.hpp"
#include "platform/ui/overlay.hpp"

namespace gy {

namespace {

constexpr int kFps = 60;  // the bot counts time in frames of 1/60 s, as the headless game runs
// How many parts of a kind one car takes, and how many the bot waits for at a station.
constexpr std::array<int, kPartKinds> kPerCar{1, 4, 1, 1};
constexpr std::array<int, kPartKinds> kLoadWanted{3, 8, 3, 3};
constexpr int kStationPatience = 5 * kFps;  // no new part for this long: take what is there
constexpr int kEmptyStation = 12 * kFps;    // nothing at all for this long: the station is dry
constexpr int kDryPause = 40 * kFps;        // a dry station is left alone this long
constexpr int kUnloadPatience = 5 * kFps;
constexpr int kBoardPatience = 20 * kFps;
constexpr int kCollectPatience = 40 * kFps;
constexpr int kGiveUp = 3 * 60 * kFps;
constexpr float kWalkerRadius = 0.5f;
constexpr float kVehicleRadius = 1.4f;           // half the truck's width plus room for its turning
constexpr float kReach = 85.0f;                  // a drag of nearly the joystick's whole radius
constexpr float kInStacker = 4.5f;               // this near the stacker, the truck stands in it
constexpr glm::vec2 kOutOfStacker{-9.0f, 0.0f};  // a place on the open floor beside it
// Shopping. A panel not seen yet is worth a look once the balance holds a car's price; a tap is
// given this long to show on the counter; a refusal (a hire beyond what the factory's size
// allows) is believed this long.
constexpr int kFirstLook = 1000;
constexpr int kNothingLeft = INT_MAX;
constexpr int kTapSettle = 20;
constexpr int kShopPatience = 40 * kFps;
constexpr long kForgetRefusals = 5L * 60 * kFps;

enum class Step {
  BoardTruck,
  ToStation,
  Loading,
  ToRoller,
  Unloading,
  BackOut,
  ToStacker,
  ToCar,
  DriveCar,
  ToMoney,
  Collect,
  ToShop,
  Shopping,
};

// What the bot gets out of the truck for.
enum class Errand { Sell, Shop };

const char* shopName(Shop shop) {
  return shop == Shop::Managers ? "managers" : "materials";
}

}  // namespace

struct Autopilot::Impl {
  explicit Impl(std::uint64_t seed) : rng(seed) {}

  std::mt19937_64 rng;
  const Scene* scene = nullptr;
  std::optional<Eyes> eyes;
  std::unique_ptr<NavWorld> walkNav, driveNav;
  std::optional<Stick> stick;
  Route route;

  Step step = Step::BoardTruck;
  long frame = 0;
  long stepStart = 0;
  Part part = Part::Chassis;
  int loaded = 0;
  long lastPart = 0;
  std::array<long, kPartKinds> dryUntil{};
  NodeRef car;
  int sellPoint = 0;
  int calmFrames = 0;

  // Shopping: the cheapest offer each panel showed at its last visit (none: not seen yet), the
  // offers refused lately, the panels visited on this trip and the tap under way.
  Errand errand = Errand::Sell;
  Shop shop = Shop::Managers;
  std::array<std::optional<int>, kShops> cheapest{};
  std::set<std::string> refused;
  long refusedSince = 0;
  unsigned visited = 0;
  struct Tap {
    std::optional<glm::vec2> releaseAt;  // pressed last frame, released this one
    long at = -kTapSettle;
    std::string offer;  // what it bought, if it was a buy button
    std::optional<int> moneyBefore;
  } tap;
  std::string lastBuy;

  void begin(Scene& s);
  void play(Input& input, const Sight& sight);
  void enter(Step next) {
    step = next;
    stepStart = frame;
  }
  long inStep() const { return frame - stepStart; }

  void decide(Input& input, const Sight& sight);
  std::optional<Shop> shopWanted(const Sight& sight) const;
  void goShopping(Shop where, const Sight& sight);
  // The driver gets out as the truck enters the stacker's bay: a truck standing in it leaves
  // first and comes back.
  void parkTruck(const Sight& sight) {
    reenterStacker = glm::distance(sight.truck, eyes->stacker()) < kInStacker;
    goWalkTo(reenterStacker ? eyes->stacker() + kOutOfStacker : eyes->stacker(), 0.5f,
             Step::ToStacker);
  }
  bool reenterStacker = false;
  void shopAt(Input& input, const Sight& sight);
  void afterShopping(const Sight& sight);
  void press(Input& input, glm::vec2 at, std::string offer, const Sight& sight) {
    input.pointerDown(at);
    tap = {at, frame, std::move(offer), sight.money};
  }
  Part neediest(const Sight& sight);
  void goWalkTo(glm::vec2 to, float within, Step next) {
    route.set(to, within);
    enter(next);
  }
  glm::vec2 carAt(const Sight& sight) const {
    return car ? glm::vec2(car->position().x, car->position().z) : sight.character;
  }
};

void Autopilot::Impl::begin(Scene& s) {
  scene = &s;
  eyes.emplace(s);
  // Its own maps of the floor, one for walking and a narrower one for the vehicles; planning on
  // them changes nothing in the scene.
  NavSettings walking, driving;
  walking.agentRadius = kWalkerRadius;
  driving.agentRadius = kVehicleRadius;
  walkNav = std::make_unique<NavWorld>(s, walking);
  driveNav = std::make_unique<NavWorld>(s, driving);
  // The thumb rests a little below the middle of the screen, wherever a person's happens to.
  const glm::vec2 size = Screen::sizeOf(s);
  std::uniform_real_distribution<float> jitter(-0.04f, 0.04f);
  glm::vec2 home = size * glm::vec2(0.5f + jitter(rng), 0.42f + jitter(rng));
  if (const Overlay* overlay = s.findService<Overlay>())
    while (overlay->isOverElement(home) && home.y > size.y * 0.1f)
      home.y -= size.y * 0.05f;
  stick.emplace(
      home, kReach * std::min(size.x / Screen::kDefaultSize.x, size.y / Screen::kDefaultSize.y));
  step = Step::BoardTruck;
  stepStart = frame;
}

// The kind the line needs most: the one the banner names, else the roller with the fewest cars'
// worth of parts (chassis first on a tie, as the line takes them in that order).
Part Autopilot::Impl::neediest(const Sight& sight) {
  auto usable = [&](int k) { return dryUntil[k] <= frame; };
  if (sight.shortage && usable(static_cast<int>(*sight.shortage))) return *sight.shortage;
  int best = -1;
  float bestCars = 0.0f;
  for (int k = 0; k < kPartKinds; ++k) {
    if (!usable(k)) continue;
    const float cars = static_cast<float>(sight.onRoller[k]) / static_cast<float>(kPerCar[k]);
    if (best < 0 || cars < bestCars) {
      best = k;
      bestCars = cars;
    }
  }
  if (best < 0) best = static_cast<int>(std::uniform_int_distribution<int>(0, 3)(rng));
  return static_cast<Part>(best);
}

void Autopilot::Impl::decide(Input& input, const Sight& sight) {
  stick->release(input);
  if (sight.load() > 0) {
    part = static_cast<Part>(std::max_element(sight.onTruck.begin(), sight.onTruck.end()) -
                             sight.onTruck.begin());
    goWalkTo(eyes->rollerZone(part), 1.0f, Step::ToRoller);
  } else if (!sight.parked.empty()) {
    errand = Errand::Sell;
    parkTruck(sight);
  } else if (const auto want = shopWanted(sight)) {
    goShopping(*want, sight);
  } else {
    part = neediest(sight);
    goWalkTo(eyes->stationZone(part), 1.0f, Step::ToStation);
  }
}

// The panel to shop at next: the one whose cheapest offer the balance pays, the cheaper first.
// From the truck, never while the line runs short (feeding it comes first); on foot, after
// collecting, whenever the balance pays.
std::optional<Shop> Autopilot::Impl::shopWanted(const Sight& sight) const {
  if (!sight.money || (sight.truckDriven && sight.shortage)) return std::nullopt;
  std::optional<Shop> best;
  int bestPrice = 0;
  for (int i = 0; i < kShops; ++i) {
    if (visited & (1u << i)) continue;
    const int price = cheapest[i].value_or(kFirstLook);
    if (price <= *sight.money && (!best || price < bestPrice)) {
      best = static_cast<Shop>(i);
      bestPrice = price;
    }
  }
  return best;
}

void Autopilot::Impl::goShopping(Shop where, const Sight& sight) {
  shop = where;
  if (sight.truckDriven) {
    errand = Errand::Shop;
    return parkTruck(sight);
  }
  goWalkTo(eyes->shopZone(where), 0.8f, Step::ToShop);
}

// At an open panel: tap the cheapest offer the balance pays, one at a time, until none is left,
// then the close button.
void Autopilot::Impl::shopAt(Input& input, const Sight& s) {
  if (!s.panel) return afterShopping(s);
  if (frame - tap.at < kTapSettle) return;
  if (!tap.offer.empty()) {
    if (s.money == tap.moneyBefore)
      refused.insert(tap.offer);
    else
      lastBuy = tap.offer;
    tap.offer.clear();
  }
  if (frame - refusedSince > kForgetRefusals) {
    refused.clear();
    refusedSince = frame;
  }
  const Offer* best = nullptr;
  int left = kNothingLeft;
  for (const Offer& o : s.offers) {
    if (o.full() || !o.price || refused.count(o.item + " " + o.level)) continue;
    left = std::min(left, *o.price);
    if (s.money && *o.price <= *s.money && (!best || *o.price < *best->price)) best = &o;
  }
  if (best) return press(input, best->tap, best->item + " " + best->level, s);
  cheapest[static_cast<int>(shop)] = left;
  visited |= 1u << static_cast<int>(shop);
  press(input, s.closeTap, {}, s);
}

// Another panel with something the balance pays, or back to work.
void Autopilot::Impl::afterShopping(const Sight& s) {
  if (const auto next = shopWanted(s)) return goShopping(*next, s);
  visited = 0;
  enter(s.parked.empty() ? Step::BoardTruck : Step::ToCar);
  car = {};
}

void Autopilot::Impl::play(Input& input, const Sight& s) {
  if (tap.releaseAt) {
    input.pointerUp(*tap.releaseAt);
    tap.releaseAt.reset();
    return;
  }
  // Whatever went wrong in a step that long, it starts over from the truck.
  if (inStep() > kGiveUp) {
    stick->release(input);
    return s.truckDriven ? decide(input, s) : enter(Step::BoardTruck);
  }
  // A panel that opened on the way somewhere else is closed again.
  if (s.panel && step != Step::Shopping && step != Step::ToShop) {
    stick->release(input);
    if (frame - tap.at >= kTapSettle) press(input, s.closeTap, {}, s);
    return;
  }
  Stick& thumb = *stick;
  switch (step) {
    case Step::BoardTruck: {
      if (s.truckDriven) return decide(input, s);
      const glm::vec2 toTruck = s.truck - s.character;
      if (glm::length(toTruck) > 3.5f) {
        route.set(s.truck, 3.5f);  // the truck may have been pushed: aim afresh each frame
        route.step(input, thumb, s, *walkNav, s.character, 3.0f);
      } else {
        // Lean on the truck until the ring fills.
        thumb.push(input, s, toTruck, 0.4f);
      }
      if (inStep() > kBoardPatience) enter(Step::BoardTruck);
      return;
    }
    case Step::ToStation:
      if (route.step(input, thumb, s, *driveNav, s.truck, 6.0f)) {
        loaded = s.onTruck[static_cast<int>(part)];
        lastPart = frame;
        enter(Step::Loading);
      }
      return;
    case Step::Loading: {
      const int k = static_cast<int>(part);
      if (s.onTruck[k] > loaded) {
        loaded = s.onTruck[k];
        lastPart = frame;
      }
      // A truck that rolled out of the zone is nudged back in.
      if (glm::distance(s.truck, eyes->stationZone(part)) > 1.8f)
        route.step(input, thumb, s, *driveNav, s.truck, 3.0f);
      else
        thumb.release(input);
      const bool full = loaded >= kLoadWanted[k];
      const bool slow = loaded > 0 && frame - lastPart > kStationPatience;
      if (full || slow) {
        goWalkTo(eyes->rollerZone(part), 1.0f, Step::ToRoller);
      } else if (loaded == 0 && inStep() > kEmptyStation) {
        dryUntil[k] = frame + kDryPause;
        decide(input, s);
      }
      return;
    }
    case Step::ToRoller:
      if (route.step(input, thumb, s, *driveNav, s.truck, 6.0f)) enter(Step::Unloading);
      return;
    case Step::Unloading:
      thumb.release(input);
      if (s.load() == 0) return decide(input, s);
      if (inStep() > kUnloadPatience)
        goWalkTo(eyes->rollerZone(part) - glm::vec2(0.0f, 6.0f), 1.5f, Step::BackOut);
      return;
    case Step::BackOut:
      if (route.step(input, thumb, s, *driveNav, s.truck, 3.0f))
        goWalkTo(eyes->rollerZone(part), 1.0f, Step::ToRoller);
      return;
    case Step::ToStacker:
      if (s.characterShown && !s.truckDriven) {
        thumb.release(input);
        if (errand == Errand::Shop) return goWalkTo(eyes->shopZone(shop), 0.8f, Step::ToShop);
        enter(Step::ToCar);
        car = {};
        return;
      }
      if (route.step(input, thumb, s, *driveNav, s.truck, 4.0f) && reenterStacker) {
        reenterStacker = false;
        route.set(eyes->stacker(), 0.5f);
      }
      return;
    case Step::ToCar: {
      if (s.truckDriven) return decide(input, s);  // it walked into the truck's ring on the way
      if (!s.characterShown) {
        thumb.release(input);
        const glm::vec2 at = carAt(s);
        sellPoint = -1;
        for (int i = 0; i < kSellPoints; ++i)
          if (!s.sellPointBusy[i] &&
              (sellPoint < 0 || glm::distance(at, eyes->sellPoint(i)) <
                                    glm::distance(at, eyes->sellPoint(sellPoint))))
            sellPoint = i;
        if (sellPoint < 0) sellPoint = kSellPoints - 1;
        return goWalkTo(eyes->sellPoint(sellPoint), 0.0f, Step::DriveCar);
      }
      // The southernmost parked car: it has the open aisle in front of it.
      const auto pick = std::min_element(s.parked.begin(), s.parked.end(),
                                         [](auto& a, auto& b) { return a.at.y < b.at.y; });
      if (pick == s.parked.end() || inStep() > kBoardPatience) {
        thumb.release(input);
        return enter(Step::BoardTruck);
      }
      car = pick->node;
      const glm::vec2 toCar = pick->at - s.character;
      if (glm::length(toCar) > 3.0f) {
        route.set(pick->at, 3.0f);
        route.step(input, thumb, s, *walkNav, s.character, 3.0f);
      } else {
        thumb.push(input, s, toCar, 0.5f);
      }
      return;
    }
    case Step::DriveCar:
      if (s.truckDriven) return decide(input, s);
      if (s.characterShown) {
        thumb.release(input);
        calmFrames = 0;
        return goWalkTo(eyes->moneyZone(sellPoint), 0.6f, Step::ToMoney);
      }
      route.step(input, thumb, s, *driveNav, carAt(s), 4.0f);
      return;
    case Step::ToMoney:
      if (route.step(input, thumb, s, *walkNav, s.character, 2.0f)) enter(Step::Collect);
      return;
    case Step::Collect: {
      thumb.release(input);
      // Done once the car has gone from the sell point and no pile shows bills for a second
      // (the zone takes them as they appear).
      const int bills = s.bills[0] + s.bills[1] + s.bills[2];
      calmFrames = bills == 0 && !s.sellPointBusy[sellPoint] ? calmFrames + 1 : 0;
      if (calmFrames > kFps || inStep() > kCollectPatience) {
        if (const auto want = shopWanted(s)) return goShopping(*want, s);
        enter(s.parked.empty() ? Step::BoardTruck : Step::ToCar);
      }
      return;
    }
    case Step::ToShop:
      if (s.panel == shop) {
        thumb.release(input);
        return enter(Step::Shopping);
      }
      if (route.step(input, thumb, s, *walkNav, s.character, 1.5f) || inStep() > kShopPatience) {
        // Standing in the zone without its panel (it was closed here before): look next time.
        visited |= 1u << static_cast<int>(shop);
        afterShopping(s);
      }
      return;
    case Step::Shopping:
      thumb.release(input);
      return shopAt(input, s);
  }
}

Autopilot::Autopilot(std::uint64_t seed) : impl_(std::make_unique<Impl>(seed)) {}
Autopilot::~Autopilot() = default;

void Autopilot::beforeFrame(Scene& scene) {
  Impl& bot = *impl_;
  if (bot.scene != &scene) bot.begin(scene);
  ++bot.frame;
  bot.play(scene.service<Input>(), bot.eyes->look(scene));
}

std::string Autopilot::activity() const {
  const Impl& bot = *impl_;
  const std::string part = partName(bot.part);
  switch (bot.step) {
    case Step::BoardTruck:
      return "boarding the tow truck";
    case Step::ToStation:
      return "driving to the " + part + " station";
    case Step::Loading:
      return "loading " + part;
    case Step::ToRoller:
      return "hauling " + part + " to the roller";
    case Step::Unloading:
      return "unloading " + part;
    case Step::BackOut:
      return "backing out to unload " + part + " again";
    case Step::ToStacker:
      return "parking the tow truck";
    case Step::ToCar:
      return "walking to a parked car";
    case Step::DriveCar:
      return "driving a car to a sell point";
    case Step::ToMoney:
      return "walking to the money";
    case Step::Collect:
      return "collecting money";
    case Step::ToShop:
      return std::string("walking to the ") + shopName(bot.shop) + " panel";
    case Step::Shopping:
      return std::string("shopping at the ") + shopName(bot.shop) + " panel" +
             (bot.lastBuy.empty() ? "" : " (last bought " + bot.lastBuy + ")");
  }
  return "looking around";
}

}  // namespace gy
