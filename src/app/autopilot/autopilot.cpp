#include "app/autopilot/autopilot.hpp"

#include <algorithm>
#include <optional>
#include <random>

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
constexpr float kWalkerRadius = 0.5f;
constexpr float kVehicleRadius = 1.4f;  // half the truck's width plus room for its turning
constexpr float kReach = 85.0f;         // a drag of nearly the joystick's whole radius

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
};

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

  void begin(Scene& s);
  void play(Input& input, const Sight& sight);
  void enter(Step next) {
    step = next;
    stepStart = frame;
  }
  long inStep() const { return frame - stepStart; }

  void decide(Input& input, const Sight& sight);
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
    goWalkTo(eyes->stacker(), 0.5f, Step::ToStacker);
  } else {
    part = neediest(sight);
    goWalkTo(eyes->stationZone(part), 1.0f, Step::ToStation);
  }
}

void Autopilot::Impl::play(Input& input, const Sight& s) {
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
        enter(Step::ToCar);
        car = {};
        return;
      }
      route.step(input, thumb, s, *driveNav, s.truck, 4.0f);
      return;
    case Step::ToCar: {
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
      if (calmFrames > kFps || inStep() > kCollectPatience)
        enter(s.parked.empty() ? Step::BoardTruck : Step::ToCar);
      return;
    }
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
  }
  return "looking around";
}

}  // namespace gy
