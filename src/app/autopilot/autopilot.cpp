#include "app/autopilot/autopilot.hpp"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <span>
#include <utility>

#include <glm/gtc/constants.hpp>

#include "app/autopilot/policy.hpp"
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
// How many parts of a kind the bot waits for at a station.
constexpr std::array<int, kPartKinds> kLoadWanted{3, 8, 3, 3};
constexpr int kStationPatience = 5 * kFps;  // no new part for this long: take what is there
constexpr int kEmptyStation = 12 * kFps;    // nothing at all for this long: the station is dry
constexpr int kDryPause = 40 * kFps;        // a dry station is left alone this long
constexpr int kUnloadPatience = 5 * kFps;
constexpr int kBoardPatience = 20 * kFps;
constexpr int kCollectPatience = 40 * kFps;
constexpr int kGiveUp = 3 * 60 * kFps;
constexpr float kWalkerRadius = 0.5f;
constexpr float kVehicleRadius = 1.4f;        // half the truck's width plus room for its turning
constexpr glm::vec2 kParkedHalf{1.0f, 1.0f};  // a parked car seen from above, give or take
// The lane a parked car drives out by, straight towards the sell points' side of the floor: this
// far ahead of it, this wide (two cars' half widths and room to turn).
constexpr float kLaneStart = 0.5f, kLaneLength = 7.0f, kLaneHalfWidth = 3.5f;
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
// Paid zones. The counter rolls towards the balance, so a counter that fell lately still shows
// more than there is: a zone is chosen only once it has stood still this long. A character this
// near a zone's square touches its trigger (its radius and a little): from there it pays in full.
constexpr int kCounterSettle = 10;
constexpr float kTouching = 0.6f;
constexpr float kStandWithin = 0.5f;     // of the zone's middle
constexpr int kLookAtFloorEvery = kFps;  // frames between two looks for walls come and gone
// The repair shop. A trip mends up to this many cars, one after the other, and the next trip
// waits this long (the line and the sales come first). Leaning on a car this long without
// mending it (it was touched while it drove in), the character steps back and comes again.
constexpr int kRepairsPerTrip = 4;
constexpr long kRepairPause = 3L * 60 * kFps;
constexpr int kLeanPatience = 2 * kFps;
constexpr int kWreckPatience = 2 * kShopPatience;  // fetching the item and mending one car
constexpr float kStepBack = 3.0f;
// The paint line. A charged paint button is pressed at the next decision; the finger then sweeps
// across the booth on screen (the nozzle rides 120 px above it) in wide strokes up and down until
// the nozzle goes, for at most this long.
constexpr int kPaintPatience = 3 * 60 * kFps;
constexpr float kSweepWide = 300.0f, kSweepHigh = 190.0f;  // pixels either side of the booth
constexpr float kStrokesPerSecond = 0.9f, kRowsPerSecond = 0.15f;
constexpr float kNozzleAboveFinger = 120.0f;
constexpr glm::vec2 kOutOfPaintZone{-4.0f, 0.0f};  // a step out of the paint panel's zone
// The hired tow's sign: the character steps on it once it shows, when it next gets out of the
// truck at the stacker beside it; a walk that did not get there is tried again this much later.
constexpr int kSignPatience = 20 * kFps;
constexpr long kSignRetry = 5L * 60 * kFps;

// The guide arrow of a new game points at one of the places the bot knows: the one nearest its
// line, within this angle of it (radians).
constexpr float kGuideCone = 0.6f;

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
  ToZone,
  Paying,
  ToItem,
  ToWreck,
  ToPaint,
  Painting,
  ToSign,
};
constexpr std::size_t kSteps = static_cast<std::size_t>(Step::ToSign) + 1;

// What the bot gets out of the truck for.
enum class Errand { Sell, Shop, Zone, Repair };

// What to buy next: the offers of an upgrade panel, or the rest of a paid zone.
struct Buy {
  Errand errand = Errand::Shop;  // Shop or Zone
  Shop shop = Shop::Managers;
  int zone = -1;
};

const char* shopName(Shop shop) {
  switch (shop) {
    case Shop::Managers:
      return "managers";
    case Shop::Materials:
      return "materials";
    case Shop::Heavy:
      return "heavy materials";
  }
  return "";
}

}  // namespace

struct Autopilot::Impl {
  Impl(std::uint64_t seed, Policy policy) : rng(seed), policy(policy) {}

  std::mt19937_64 rng;
  Policy policy;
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

  // Shopping: the offer each panel showed at its last visit that the policy would buy there (none:
  // not seen yet; a price of kNothingLeft: nothing left there), the offers refused lately, the
  // panels visited on this trip and the tap under way.
  Errand errand = Errand::Sell;
  Shop shop = Shop::Managers;
  std::array<std::optional<Candidate>, kShops> atPanel{};
  std::set<std::string> refused;
  long refusedSince = 0;
  std::array<bool, kShops> refusedAt{};  // the panels that refused something lately
  unsigned visited = 0;
  struct Tap {
    std::optional<glm::vec2> releaseAt;  // pressed last frame, released this one
    long at = -kTapSettle;
    std::string offer;  // what it bought, if it was a buy button
    std::optional<int> moneyBefore;
  } tap;
  std::string lastBuy;

  // Paid zones: the prices their labels showed, the zone being paid, the squares the walks keep
  // off (every zone on offer but that one), zones it could not get to lately, and when the
  // counter last fell.
  std::map<int, int> zonePrices;
  int zone = -1;
  std::vector<Square> keepOff;
  std::map<int, long> unreachableUntil;
  std::optional<int> lastCounter;
  long counterFellAt = -kCounterSettle;
  std::size_t zonesShown = 0;

  // The repair shop: the car being mended and the item it asked for, the cars mended on this
  // trip, when the next trip may start, and a step back from a car touched too early.
  NodeRef wreck;
  int item = 0;
  int repairs = 0;
  long repairAfter = 0;
  bool steppingBack = false;
  long leanStart = -1;  // since when the character leans on the car, or -1
  long wreckSince = 0;  // when the bot set out to mend this car
  // The squares a repair walk keeps off: those of every walk, and the item stations but the one
  // of the item fetched or held (walking through another would swap the item in the hands).
  std::vector<Square> repairKeepOff;

  // The paint line: whether the finger is down on the screen, and whether the job has shown its
  // nozzle yet.
  bool fingerDown = false;
  bool sprayed = false;
  // The paint panel opens on foot in its zone: not from a vehicle.
  bool wantsPaint(const Sight& s) const {
    return s.paintReady && !s.spraying && s.characterShown && !s.truckDriven;
  }
  // The hired tow's sign: when the character may next try to step on it.
  long signAfter = 0;
  bool wantsSign(const Sight& s) const { return s.hireSign && frame >= signAfter; }
  void stepOnSign(Input& input, const Sight& s);
  // Out of the truck at the stacker: on with the errand it got out for.
  void afterParking(const Sight& s);
  // On the way somewhere: nothing is loading, unloading, being paid for, bought or mended.
  bool between() const {
    switch (step) {
      case Step::BoardTruck:
      case Step::ToStation:
      case Step::ToRoller:
      case Step::ToCar:
      case Step::DriveCar:
      case Step::ToMoney:
      case Step::Collect:
        return true;
      default:
        return false;
    }
  }
  void startPainting(Input& input, const Sight& s);
  bool paintStepOut = false;  // on the way out of the paint zone, to walk in again
  void driveToSale(Input& input, const Sight& s);
  void paint(Input& input, const Sight& s);

  void begin(Scene& s);
  void followFloor(Scene& s, const Sight& sight);
  void forgetRefusals();
  void watchZones(const Sight& sight);
  void play(Input& input, const Sight& sight);
  // A frame of each step.
  struct StepRow {
    Step step;
    void (Impl::*handler)(Input&, const Sight&);
  };
  void boardTruck(Input& input, const Sight& s);
  void driveToStation(Input& input, const Sight& s);
  void load(Input& input, const Sight& s);
  void haulToRoller(Input& input, const Sight& s);
  void unload(Input& input, const Sight& s);
  void backOut(Input& input, const Sight& s);
  void toStacker(Input& input, const Sight& s);
  void walkToCar(Input& input, const Sight& s);
  void driveCar(Input& input, const Sight& s);
  void walkToMoney(Input& input, const Sight& s);
  void collect(Input& input, const Sight& s);
  void walkToShop(Input& input, const Sight& s);
  void shopping(Input& input, const Sight& s);
  void walkToZone(Input& input, const Sight& s);
  void payIn(Input& input, const Sight& s);
  void walkToPaint(Input& input, const Sight& s);
  void enter(Step next) {
    step = next;
    stepStart = frame;
  }
  long inStep() const { return frame - stepStart; }

  void decide(Input& input, const Sight& sight);
  // While the guide arrow shows, the bot goes where it points: from the truck to the station, the
  // roller or the stacker it points at; on foot to the parking it points at; in a car to the sell
  // point it points at.
  bool followGuide(const Sight& sight);
  static std::optional<int> pointedAt(const Sight::Guide& guide, std::span<const glm::vec2> places);
  bool guided = false;  // the last decision followed the arrow
  std::optional<Buy> nextBuy(const Sight& sight) const;
  void elsewhere(const Sight& sight, std::optional<Shop> except, std::vector<Buy>& buys,
                 std::vector<Candidate>& offers) const;
  std::optional<int> restOf(const PaidZone& zone) const;
  const PaidZone* onOffer(const Sight& sight, int id) const;
  void goBuy(const Buy& buy, const Sight& sight);
  void walkToErrand();
  const WaitingWreck* repairable(const Sight& sight) const;
  bool wantsRepair(const Sight& sight) const { return frame >= repairAfter && repairable(sight); }
  void startRepair(const Sight& sight);
  void finishRepairs(const Sight& sight);
  void mend(Input& input, const Sight& sight);
  // The driver gets out as the truck enters the stacker's bay: a truck standing in it leaves
  // first and comes back.
  void parkTruck(const Sight& sight) {
    reenterStacker =
        glm::distance(sight.otherVehicle.value_or(sight.truck), eyes->stacker()) < kInStacker;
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
  // Another parked car stands in the lane this one drives out by.
  bool carInTheWay(const ParkedCar& car, const std::vector<ParkedCar>& parked) const {
    const glm::vec2 out{eyes->sellPoint(0).x < car.at.x ? -1.0f : 1.0f, 0.0f};
    for (const ParkedCar& other : parked) {
      const glm::vec2 off = other.at - car.at;
      const float ahead = glm::dot(off, out);
      const float aside = std::abs(off.x * out.y - off.y * out.x);
      if (ahead > kLaneStart && ahead < kLaneLength && aside < kLaneHalfWidth) return true;
    }
    return false;
  }
  // The cars parked round the one it drives, as squares to steer round: the floor's map knows
  // nothing of them, and a path straight through the next row wedges the car against them.
  std::vector<Square> parkedRound(const Sight& sight) const {
    std::vector<Square> round;
    for (const ParkedCar& other : sight.parked)
      if (other.node != car) round.push_back({other.at - kParkedHalf, other.at + kParkedHalf});
    return round;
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
    const float cars = static_cast<float>(sight.onRoller[k]) /
                       static_cast<float>(partKind(static_cast<Part>(k)).perCar);
    if (best < 0 || cars < bestCars) {
      best = k;
      bestCars = cars;
    }
  }
  if (best < 0) best = static_cast<int>(std::uniform_int_distribution<int>(0, 3)(rng));
  return static_cast<Part>(best);
}

std::optional<int> Autopilot::Impl::pointedAt(const Sight::Guide& guide,
                                              std::span<const glm::vec2> places) {
  std::optional<int> best;
  float bestAngle = kGuideCone;
  for (std::size_t i = 0; i < places.size(); ++i) {
    const glm::vec2 off = places[i] - guide.from;
    if (glm::length(off) < 1e-3f) continue;
    const float angle =
        std::acos(std::clamp(glm::dot(glm::normalize(off), guide.towards), -1.0f, 1.0f));
    if (angle < bestAngle) {
      bestAngle = angle;
      best = static_cast<int>(i);
    }
  }
  return best;
}

bool Autopilot::Impl::followGuide(const Sight& s) {
  guided = false;
  if (!s.guide || !s.truckDriven) return false;
  // The stations, then the rollers, then the stacker.
  std::vector<glm::vec2> places;
  for (int k = 0; k < kPartKinds; ++k)
    places.push_back(eyes->stationZone(static_cast<Part>(k)));
  for (int k = 0; k < kPartKinds; ++k)
    places.push_back(eyes->rollerZone(static_cast<Part>(k)));
  places.push_back(eyes->stacker());
  const auto at = pointedAt(*s.guide, places);
  if (!at) return false;
  guided = true;
  if (*at == 2 * kPartKinds) {
    errand = Errand::Sell;
    parkTruck(s);
  } else if (*at >= kPartKinds) {
    part = static_cast<Part>(*at - kPartKinds);
    goWalkTo(eyes->rollerZone(part), 1.0f, Step::ToRoller);
  } else {
    part = static_cast<Part>(*at);
    goWalkTo(eyes->stationZone(part), 1.0f, Step::ToStation);
  }
  return true;
}

void Autopilot::Impl::decide(Input& input, const Sight& sight) {
  stick->release(input);
  if (wantsPaint(sight)) return startPainting(input, sight);
  if (followGuide(sight)) return;
  if (sight.load() > 0) {
    part = static_cast<Part>(std::max_element(sight.onTruck.begin(), sight.onTruck.end()) -
                             sight.onTruck.begin());
    goWalkTo(eyes->rollerZone(part), 1.0f, Step::ToRoller);
  } else if (!sight.parked.empty()) {
    errand = Errand::Sell;
    parkTruck(sight);
  } else if (const auto want = nextBuy(sight)) {
    goBuy(*want, sight);
  } else if (wantsRepair(sight)) {
    errand = Errand::Repair;
    parkTruck(sight);
  } else {
    part = neediest(sight);
    goWalkTo(eyes->stationZone(part), 1.0f, Step::ToStation);
  }
}

// What the rest of a zone on offer comes to: its price (as its label shows it now or showed it
// before) less what it holds; nothing while its price is not known.
std::optional<int> Autopilot::Impl::restOf(const PaidZone& z) const {
  std::optional<int> price = z.price;
  if (!price)
    if (const auto known = zonePrices.find(z.id); known != zonePrices.end()) price = known->second;
  if (!price) return std::nullopt;
  return static_cast<int>(
      std::clamp<long long>(static_cast<long long>(*price) - z.paid, 0, INT_MAX));
}

const PaidZone* Autopilot::Impl::onOffer(const Sight& sight, int id) const {
  for (const PaidZone& z : sight.zones)
    if (z.id == id) return &z;
  return nullptr;
}

// What to buy next, as the spending policy chooses among the panels' offers and the zones' rests
// (policy.hpp). From the truck, never while the line runs short (feeding it comes first); on
// foot, after collecting, whenever the policy buys. A zone only when the balance pays the whole
// rest, as the counter shows it once it stands still.
std::optional<Buy> Autopilot::Impl::nextBuy(const Sight& sight) const {
  if (!sight.money || (sight.truckDriven && sight.shortage)) return std::nullopt;
  std::vector<Buy> buys;
  std::vector<Candidate> offers;
  elsewhere(sight, std::nullopt, buys, offers);
  const auto pick = choose(policy, offers, *sight.money);
  if (!pick) return std::nullopt;
  return buys[*pick];
}

// What is on offer but at the panel `except`, and the zones' rests once the counter stands
// still. Looking for the next errand, the panels not visited on this trip, as they showed at their
// last visit (or not seen yet); at a panel, the others that were seen, to weigh its offers
// against.
void Autopilot::Impl::elsewhere(const Sight& sight, std::optional<Shop> except,
                                std::vector<Buy>& buys, std::vector<Candidate>& offers) const {
  for (int i = 0; i < kShops; ++i) {
    if (!sight.shopSells[static_cast<std::size_t>(i)]) continue;
    if (except ? (except == static_cast<Shop>(i) || !atPanel[i]) : (visited & (1u << i)) != 0)
      continue;
    if (atPanel[i] && atPanel[i]->price == kNothingLeft) continue;
    buys.push_back({Errand::Shop, static_cast<Shop>(i)});
    offers.push_back(atPanel[i].value_or(Candidate{{}, kFirstLook, 2, true}));
  }
  if (frame - counterFellAt > kCounterSettle)
    for (const PaidZone& z : sight.zones) {
      const auto rest = restOf(z);
      const auto away = unreachableUntil.find(z.id);
      if (!rest || *rest == 0 || (away != unreachableUntil.end() && away->second > frame)) continue;
      buys.push_back({Errand::Zone, Shop::Managers, z.id});
      offers.push_back({eyes->paidZoneTitle(z.id), *rest, z.rank});
    }
}

void Autopilot::Impl::goBuy(const Buy& buy, const Sight& sight) {
  errand = buy.errand;
  shop = buy.shop;
  zone = buy.zone;
  if (sight.truckDriven) return parkTruck(sight);
  walkToErrand();
}

void Autopilot::Impl::walkToErrand() {
  if (errand == Errand::Zone)
    goWalkTo(eyes->paidZone(zone).centre(), kStandWithin, Step::ToZone);
  else
    goWalkTo(eyes->shopZone(shop), 0.8f, Step::ToShop);
}

// At an open panel: tap the offer the policy buys, one at a time, while it is one of this panel's,
// then the close button.
void Autopilot::Impl::shopAt(Input& input, const Sight& s) {
  if (!s.panel) return afterShopping(s);
  if (frame - tap.at < kTapSettle) return;
  if (!tap.offer.empty()) {
    if (s.money == tap.moneyBefore) {
      refused.insert(tap.offer);
      refusedAt[static_cast<int>(shop)] = true;
    } else
      lastBuy = tap.offer;
    tap.offer.clear();
  }
  std::vector<const Offer*> here;
  std::vector<Candidate> offers;
  for (const Offer& o : s.offers) {
    if (o.full() || !o.price || refused.count(o.item + " " + o.level)) continue;
    here.push_back(&o);
    offers.push_back({o.item, *o.price});
  }
  // What it would buy here with all the money in the world is what the panel is remembered by.
  const auto kept = choose(policy, offers, INT_MAX);
  const Candidate remembered = kept ? offers[*kept] : Candidate{{}, kNothingLeft};
  // The cheapest buys what the balance pays here; the income weighs it against what is elsewhere.
  std::vector<Buy> buys;
  if (policy == Policy::Income) elsewhere(s, shop, buys, offers);
  if (const auto pick = s.money ? choose(policy, offers, *s.money) : std::nullopt;
      pick && *pick < here.size()) {
    const Offer& best = *here[*pick];
    return press(input, best.tap, best.item + " " + best.level, s);
  }
  atPanel[static_cast<int>(shop)] = remembered;
  visited |= 1u << static_cast<int>(shop);
  press(input, s.closeTap, {}, s);
}

// Another panel or zone the balance pays, or back to work.
void Autopilot::Impl::afterShopping(const Sight& s) {
  if (const auto next = nextBuy(s)) return goBuy(*next, s);
  visited = 0;
  zone = -1;
  if (wantsRepair(s)) return startRepair(s);
  enter(s.parked.empty() ? Step::BoardTruck : Step::ToCar);
  car = {};
}

// The bot's maps follow the floor: a wall hidden by an opening, a hall shown. It looks when the
// zones on offer change (one opened, or a new hall shows its own) and every second besides.
void Autopilot::Impl::followFloor(Scene& s, const Sight& sight) {
  // An opening may let the panels sell what they refused or showed greyed (more hires in a bigger
  // factory, the levels of a new line): every panel is worth a look again.
  if (sight.zones.size() != zonesShown)
    for (std::optional<Candidate>& c : atPanel)
      c.reset();
  if (sight.zones.size() != zonesShown || frame - refusedSince > kForgetRefusals) forgetRefusals();
  if (sight.zones.size() == zonesShown && frame % kLookAtFloorEvery != 0) return;
  zonesShown = sight.zones.size();
  walkNav->run(s);
  driveNav->run(s);
}

// Refusals are believed for a while: then the panels that refused are looked at again.
void Autopilot::Impl::forgetRefusals() {
  refusedSince = frame;
  if (refused.empty()) return;
  refused.clear();
  for (int i = 0; i < kShops; ++i)
    if (std::exchange(refusedAt[i], false)) atPanel[i].reset();
}

// The prices the labels show, the squares to keep off and the counter's fall.
void Autopilot::Impl::watchZones(const Sight& s) {
  keepOff.clear();
  for (const PaidZone& z : s.zones) {
    if (z.price) zonePrices[z.id] = *z.price;
    const bool paying = z.id == zone && (step == Step::ToZone || step == Step::Paying);
    if (!paying) keepOff.push_back(z.square);
  }
  for (const Sight::PanelZone& p : s.panelZones) {
    const bool visiting = p.shop == shop && (step == Step::ToShop || step == Step::Shopping);
    const bool painting = step == Step::ToPaint && s.paintZone &&
                          glm::distance(p.square.centre(), s.paintZone->centre()) < 0.1f;
    if (!visiting && !painting) keepOff.push_back(p.square);
  }
  if (s.hireSign && step != Step::ToSign) keepOff.push_back(*s.hireSign);
  if (s.money && lastCounter && *s.money < *lastCounter) counterFellAt = frame;
  lastCounter = s.money;
}

// In a car: to the nearest sell point that is not busy (or the one the guide arrow points at).
void Autopilot::Impl::driveToSale(Input& input, const Sight& s) {
  stick->release(input);
  const glm::vec2 at = carAt(s);
  sellPoint = -1;
  for (int i = 0; i < kSellPoints; ++i)
    if (!s.sellPointBusy[i] && (sellPoint < 0 || glm::distance(at, eyes->sellPoint(i)) <
                                                     glm::distance(at, eyes->sellPoint(sellPoint))))
      sellPoint = i;
  if (sellPoint < 0) sellPoint = kSellPoints - 1;
  if (s.guide) {
    std::array<glm::vec2, kSellPoints> points{};
    for (int i = 0; i < kSellPoints; ++i)
      points[static_cast<std::size_t>(i)] = eyes->sellPoint(i);
    if (const auto pointed = pointedAt(*s.guide, points); pointed && !s.sellPointBusy[*pointed])
      sellPoint = *pointed;
  }
  goWalkTo(eyes->sellPoint(sellPoint), 0.0f, Step::DriveCar);
}

// What the bot does in a frame of each step, in the order of Step.
constexpr std::array<Autopilot::Impl::StepRow, kSteps> kStepRows{{
    {Step::BoardTruck, &Autopilot::Impl::boardTruck},
    {Step::ToStation, &Autopilot::Impl::driveToStation},
    {Step::Loading, &Autopilot::Impl::load},
    {Step::ToRoller, &Autopilot::Impl::haulToRoller},
    {Step::Unloading, &Autopilot::Impl::unload},
    {Step::BackOut, &Autopilot::Impl::backOut},
    {Step::ToStacker, &Autopilot::Impl::toStacker},
    {Step::ToCar, &Autopilot::Impl::walkToCar},
    {Step::DriveCar, &Autopilot::Impl::driveCar},
    {Step::ToMoney, &Autopilot::Impl::walkToMoney},
    {Step::Collect, &Autopilot::Impl::collect},
    {Step::ToShop, &Autopilot::Impl::walkToShop},
    {Step::Shopping, &Autopilot::Impl::shopping},
    {Step::ToZone, &Autopilot::Impl::walkToZone},
    {Step::Paying, &Autopilot::Impl::payIn},
    {Step::ToItem, &Autopilot::Impl::mend},
    {Step::ToWreck, &Autopilot::Impl::mend},
    {Step::ToPaint, &Autopilot::Impl::walkToPaint},
    {Step::Painting, &Autopilot::Impl::paint},
    {Step::ToSign, &Autopilot::Impl::stepOnSign},
}};
static_assert(
    [] {
      for (std::size_t i = 0; i < kSteps; ++i)
        if (kStepRows[i].step != static_cast<Step>(i)) return false;
      return true;
    }(),
    "one row per step, in the order of Step");

void Autopilot::Impl::play(Input& input, const Sight& s) {
  if (tap.releaseAt) {
    input.pointerUp(*tap.releaseAt);
    tap.releaseAt.reset();
    return;
  }
  // Whatever went wrong in a step that long, it starts over from the truck. (A zone it pays into
  // takes seconds: one of 50000 at 50 a frame, under twenty.)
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
  if (s.otherPanelClose && step != Step::ToPaint) {
    stick->release(input);
    if (frame - tap.at >= kTapSettle) press(input, *s.otherPanelClose, {}, s);
    return;
  }
  // A walk that touched a parked car on the way somewhere else boarded it: the car is driven to a
  // sell point, the one place the character can leave it.
  if (s.carDriven && step != Step::ToCar && step != Step::DriveCar) {
    car = s.carDriven;
    return driveToSale(input, s);
  }
  // Any other vehicle it boarded so (a tow truck of the second hall, the utility truck) it leaves
  // at the stacker, as the truck.
  if (s.otherVehicle && step != Step::ToStacker) {
    stick->release(input);
    return parkTruck(s);
  }
  // A charged paint button is pressed between errands, not in the middle of one.
  if (wantsPaint(s) && between()) return startPainting(input, s);
  (this->*kStepRows[static_cast<std::size_t>(step)].handler)(input, s);
}

// [SECTION] The line: truck, stations and rollers

void Autopilot::Impl::boardTruck(Input& input, const Sight& s) {
  if (s.truckDriven) return decide(input, s);
  const glm::vec2 toTruck = s.truck - s.character;
  if (glm::length(toTruck) > 3.5f) {
    route.set(s.truck, 3.5f);  // the truck may have been pushed: aim afresh each frame
    route.step(input, *stick, s, *walkNav, s.character, 3.0f, keepOff);
  } else {
    // Lean on the truck until the ring fills.
    stick->push(input, s, toTruck, 0.4f);
  }
  if (inStep() > kBoardPatience) enter(Step::BoardTruck);
}

void Autopilot::Impl::driveToStation(Input& input, const Sight& s) {
  if (route.step(input, *stick, s, *driveNav, s.truck, 6.0f)) {
    loaded = s.onTruck[static_cast<int>(part)];
    lastPart = frame;
    enter(Step::Loading);
  }
}

void Autopilot::Impl::load(Input& input, const Sight& s) {
  const int k = static_cast<int>(part);
  if (s.onTruck[k] > loaded) {
    loaded = s.onTruck[k];
    lastPart = frame;
  }
  // A truck that rolled out of the zone is nudged back in.
  if (glm::distance(s.truck, eyes->stationZone(part)) > 1.8f)
    route.step(input, *stick, s, *driveNav, s.truck, 3.0f);
  else
    stick->release(input);
  const bool full = loaded >= kLoadWanted[k];
  const bool slow = loaded > 0 && frame - lastPart > kStationPatience;
  if (full || slow) {
    if (!followGuide(s)) goWalkTo(eyes->rollerZone(part), 1.0f, Step::ToRoller);
  } else if (loaded == 0 && inStep() > kEmptyStation) {
    dryUntil[k] = frame + kDryPause;
    decide(input, s);
  }
}

void Autopilot::Impl::haulToRoller(Input& input, const Sight& s) {
  if (route.step(input, *stick, s, *driveNav, s.truck, 6.0f)) enter(Step::Unloading);
}

void Autopilot::Impl::unload(Input& input, const Sight& s) {
  stick->release(input);
  if (s.load() == 0) return decide(input, s);
  if (inStep() > kUnloadPatience)
    goWalkTo(eyes->rollerZone(part) - glm::vec2(0.0f, 6.0f), 1.5f, Step::BackOut);
}

void Autopilot::Impl::backOut(Input& input, const Sight& s) {
  if (route.step(input, *stick, s, *driveNav, s.truck, 3.0f))
    goWalkTo(eyes->rollerZone(part), 1.0f, Step::ToRoller);
}

void Autopilot::Impl::toStacker(Input& input, const Sight& s) {
  if (s.characterShown && !s.truckDriven) {
    stick->release(input);
    if (wantsSign(s)) return goWalkTo(s.hireSign->centre(), 0.3f, Step::ToSign);
    return afterParking(s);
  }
  if (route.step(input, *stick, s, *driveNav, s.otherVehicle.value_or(s.truck), 4.0f) &&
      reenterStacker) {
    reenterStacker = false;
    route.set(eyes->stacker(), 0.5f);
  }
}

// [SECTION] Sales: the parked cars, the sell points and the money

void Autopilot::Impl::walkToCar(Input& input, const Sight& s) {
  if (s.truckDriven) return decide(input, s);  // it walked into the truck's ring on the way
  if (!s.characterShown) return driveToSale(input, s);
  // The southernmost parked car with no other standing in its way out (the spots the parking
  // unlocks add stand in front of the first row), else the southernmost.
  auto blocked = [&](const ParkedCar& c) { return carInTheWay(c, s.parked); };
  const auto pick = std::min_element(s.parked.begin(), s.parked.end(), [&](auto& a, auto& b) {
    const bool aBlocked = blocked(a), bBlocked = blocked(b);
    return aBlocked != bBlocked ? bBlocked : a.at.y < b.at.y;
  });
  if (pick == s.parked.end() && s.guide) {
    // The arrow points at the parking before the first car has parked: wait by it.
    const std::vector<glm::vec2> spots = eyes->spots();
    if (const auto spot = pointedAt(*s.guide, spots)) {
      route.set(spots[static_cast<std::size_t>(*spot)], 4.0f);
      if (route.step(input, *stick, s, *walkNav, s.character, 3.0f, keepOff)) stepStart = frame;
      return;
    }
  }
  if (pick == s.parked.end() || inStep() > kBoardPatience) {
    stick->release(input);
    return enter(Step::BoardTruck);
  }
  car = pick->node;
  const glm::vec2 toCar = pick->at - s.character;
  if (glm::length(toCar) > 3.0f) {
    route.set(pick->at, 3.0f);
    route.step(input, *stick, s, *walkNav, s.character, 3.0f, keepOff);
  } else {
    stick->push(input, s, toCar, 0.5f);
  }
}

void Autopilot::Impl::driveCar(Input& input, const Sight& s) {
  if (s.truckDriven) return decide(input, s);
  if (s.characterShown) {
    stick->release(input);
    calmFrames = 0;
    return goWalkTo(eyes->moneyZone(sellPoint), 0.6f, Step::ToMoney);
  }
  route.step(input, *stick, s, *driveNav, carAt(s), 4.0f, parkedRound(s));
}

void Autopilot::Impl::walkToMoney(Input& input, const Sight& s) {
  if (route.step(input, *stick, s, *walkNav, s.character, 2.0f, keepOff)) enter(Step::Collect);
}

void Autopilot::Impl::collect(Input& input, const Sight& s) {
  stick->release(input);
  // Done once the car has gone from the sell point and no pile shows bills for a second (the
  // zone takes them as they appear).
  const int bills = s.bills[0] + s.bills[1] + s.bills[2];
  calmFrames = bills == 0 && !s.sellPointBusy[sellPoint] ? calmFrames + 1 : 0;
  if (calmFrames > kFps || inStep() > kCollectPatience) {
    if (const auto want = nextBuy(s)) return goBuy(*want, s);
    if (wantsRepair(s)) return startRepair(s);
    enter(s.parked.empty() ? Step::BoardTruck : Step::ToCar);
  }
}

// [SECTION] Spending: the upgrade panels and the paid zones

void Autopilot::Impl::walkToShop(Input& input, const Sight& s) {
  if (s.panel == shop) {
    stick->release(input);
    return enter(Step::Shopping);
  }
  if (route.step(input, *stick, s, *walkNav, s.character, 1.5f, keepOff) ||
      inStep() > kShopPatience) {
    // Standing in the zone without its panel (it was closed here before): look next time.
    visited |= 1u << static_cast<int>(shop);
    afterShopping(s);
  }
}

void Autopilot::Impl::shopping(Input& input, const Sight& s) {
  stick->release(input);
  shopAt(input, s);
}

void Autopilot::Impl::walkToZone(Input& input, const Sight& s) {
  const PaidZone* z = onOffer(s, zone);
  if (!z) return afterShopping(s);  // it went from offer meanwhile
  const Square& square = eyes->paidZone(zone);
  // Short of the zone, the balance must still pay the whole rest, and the zone be reachable; once
  // the character touches it, it goes on in.
  if (!square.contains(s.character, kTouching)) {
    const auto rest = restOf(*z);
    const bool gone = inStep() > kShopPatience;
    if (gone) unreachableUntil[zone] = frame + kForgetRefusals;
    if (gone || !rest || !s.money || *rest > *s.money) {
      stick->release(input);
      return afterShopping(s);
    }
  }
  if (route.step(input, *stick, s, *walkNav, s.character, 1.5f, keepOff)) enter(Step::Paying);
}

// It stands in the zone until the zone opens and hides; pushed off its middle, it steps back.
void Autopilot::Impl::payIn(Input& input, const Sight& s) {
  if (!onOffer(s, zone)) {
    stick->release(input);
    return afterShopping(s);
  }
  if (glm::distance(s.character, eyes->paidZone(zone).centre()) > 1.0f)
    route.step(input, *stick, s, *walkNav, s.character, 1.5f, keepOff);
  else
    stick->release(input);
}

void Autopilot::Impl::walkToPaint(Input& input, const Sight& s) {
  if (s.paintButton || !s.paintReady) return startPainting(input, s);
  if (inStep() > kShopPatience) return afterShopping(s);
  // In the zone without its panel (it was closed there before): out of it and in again.
  if (route.step(input, *stick, s, *walkNav, s.character, 0.5f, keepOff) && s.paintZone) {
    paintStepOut = !paintStepOut;
    const glm::vec2 middle = s.paintZone->centre();
    route.set(paintStepOut ? middle + kOutOfPaintZone : middle, 0.5f);
  }
}

void Autopilot::Impl::afterParking(const Sight& s) {
  if (errand == Errand::Repair) return startRepair(s);
  if (errand != Errand::Sell) return walkToErrand();
  enter(Step::ToCar);
  car = {};
}

// [SECTION] The hired tow

// Walks onto the sign; once it has gone (the tow is hired and on its round), or the walk takes
// too long, on with the errand.
void Autopilot::Impl::stepOnSign(Input& input, const Sight& s) {
  if (!s.hireSign || inStep() > kSignPatience) {
    stick->release(input);
    if (s.hireSign) signAfter = frame + kSignRetry;
    return afterParking(s);
  }
  if (route.step(input, *stick, s, *walkNav, s.character, 1.0f, keepOff)) stick->release(input);
}

// [SECTION] The paint line

// The paint button is on the paint panel, which its zone in the paint room opens: the bot walks
// in and presses it.
void Autopilot::Impl::startPainting(Input& input, const Sight& s) {
  stick->release(input);
  if (!s.paintButton) {
    paintStepOut = false;
    if (s.paintZone) goWalkTo(s.paintZone->centre(), 0.5f, Step::ToPaint);
    return;
  }
  press(input, *s.paintButton, {}, s);
  fingerDown = false;
  sprayed = false;
  enter(Step::Painting);
}

// Sweeps the finger over the booth while the nozzle shows; once it has gone (the car is painted
// and rolls out), back to work.
void Autopilot::Impl::paint(Input& input, const Sight& s) {
  const bool over = (sprayed && !s.spraying) || inStep() > kPaintPatience ||
                    (!sprayed && inStep() > 20 * kFps);  // the press started no job
  if (over) {
    if (fingerDown) input.pointerUp(s.booth);
    fingerDown = false;
    return s.truckDriven ? decide(input, s) : afterShopping(s);
  }
  if (!s.spraying) return;
  sprayed = true;
  const float t = static_cast<float>(inStep()) / kFps;
  const float across = std::sin(glm::two_pi<float>() * kStrokesPerSecond * t);
  const float phase = std::fmod(kRowsPerSecond * t, 1.0f);
  const float up = phase < 0.5f ? 4.0f * phase - 1.0f : 3.0f - 4.0f * phase;  // -1 .. 1 .. -1
  const glm::vec2 finger =
      s.booth + glm::vec2(kSweepWide * across, kSweepHigh * up - kNozzleAboveFinger);
  if (!fingerDown) {
    input.pointerDown(finger);
    fingerDown = true;
  } else {
    input.pointerMove(finger);
  }
}

// [SECTION] The repair shop

// The waiting car to mend next, of those whose item stands on the floor: one that asks for the
// item in the hands, else the nearest.
const WaitingWreck* Autopilot::Impl::repairable(const Sight& s) const {
  const WaitingWreck* best = nullptr;
  for (const WaitingWreck& w : s.wrecks) {
    if (!s.itemStations[static_cast<std::size_t>(w.wants)]) continue;
    if (!best) {
      best = &w;
      continue;
    }
    const bool fits = s.holding == w.wants, bestFits = s.holding == best->wants;
    if (fits != bestFits ? fits
                         : glm::distance(w.at, s.character) < glm::distance(best->at, s.character))
      best = &w;
  }
  return best;
}

// On foot: fetch the item the next car asks for (unless it is in the hands) and take it there.
void Autopilot::Impl::startRepair(const Sight& s) {
  const WaitingWreck* w = repairable(s);
  if (!w) return finishRepairs(s);
  errand = Errand::Repair;
  if (!(w->node == wreck)) wreckSince = frame;
  wreck = w->node;
  item = w->wants;
  steppingBack = false;
  leanStart = -1;
  if (s.holding == item) return goWalkTo(w->at, 3.0f, Step::ToWreck);
  goWalkTo(*s.itemStations[static_cast<std::size_t>(item)], 0.8f, Step::ToItem);
}

void Autopilot::Impl::finishRepairs(const Sight& s) {
  repairs = 0;
  repairAfter = frame + kRepairPause;
  errand = Errand::Sell;
  wreck = {};
  afterShopping(s);
}

void Autopilot::Impl::mend(Input& input, const Sight& s) {
  Stick& thumb = *stick;
  const auto waiting = std::find_if(s.wrecks.begin(), s.wrecks.end(),
                                    [&](const WaitingWreck& w) { return w.node == wreck; });
  if (waiting == s.wrecks.end()) {  // mended (its request has gone), or gone from its bay
    thumb.release(input);
    if (step == Step::ToWreck) ++repairs;
    return repairs < kRepairsPerTrip ? startRepair(s) : finishRepairs(s);
  }
  // Each step has its patience, and so has the car: a walk that keeps losing the item on the way
  // would otherwise start its steps over for ever.
  if (inStep() > kShopPatience || frame - wreckSince > kWreckPatience) {
    thumb.release(input);
    return finishRepairs(s);
  }
  repairKeepOff = keepOff;
  for (int k = 0; k < kRepairItems; ++k)
    if (const auto& zone = s.itemZones[static_cast<std::size_t>(k)]; zone && k != item)
      repairKeepOff.push_back(*zone);
  if (step == Step::ToItem) {
    // The station hands the item over 0.3 s after the character walks into it.
    if (s.holding == item) return goWalkTo(waiting->at, 3.0f, Step::ToWreck);
    if (route.step(input, thumb, s, *walkNav, s.character, 1.5f, repairKeepOff))
      thumb.release(input);
    return;
  }
  if (s.holding != item) return startRepair(s);  // the hands hold something else
  if (steppingBack) {
    if (route.step(input, thumb, s, *walkNav, s.character, 1.5f, repairKeepOff))
      steppingBack = false;
    return;
  }
  const glm::vec2 toCar = waiting->at - s.character;
  if (glm::length(toCar) > 3.0f) {
    route.set(waiting->at, 3.0f);
    route.step(input, thumb, s, *walkNav, s.character, 3.0f, repairKeepOff);
    leanStart = -1;
    return;
  }
  // Lean on the car; touching it mends it. A touch that began before the car stopped counts for
  // nothing, so after a while the character steps back and comes again.
  thumb.push(input, s, toCar, 0.5f);
  if (leanStart < 0) leanStart = frame;
  if (frame - leanStart > kLeanPatience) {
    leanStart = -1;
    steppingBack = true;
    route.set(s.character - glm::normalize(toCar) * kStepBack, 0.5f);
  }
}

Autopilot::Autopilot(std::uint64_t seed, Policy policy)
    : impl_(std::make_unique<Impl>(seed, policy)) {}
Autopilot::~Autopilot() = default;

void Autopilot::beforeFrame(Scene& scene) {
  Impl& bot = *impl_;
  if (bot.scene != &scene) bot.begin(scene);
  ++bot.frame;
  const Sight sight = bot.eyes->look(scene);
  bot.followFloor(scene, sight);
  bot.watchZones(sight);
  bot.play(scene.service<Input>(), sight);
}

std::string Autopilot::activity() const {
  const Impl& bot = *impl_;
  const std::string part = partName(bot.part);
  switch (bot.step) {
    case Step::BoardTruck:
      return "boarding the tow truck";
    case Step::ToStation:
      return "driving to the " + part + " station" + (bot.guided ? " the arrow points at" : "");
    case Step::Loading:
      return "loading " + part;
    case Step::ToRoller:
      return "hauling " + part + " to the roller" + (bot.guided ? " the arrow points at" : "");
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
    case Step::ToZone:
      return "walking to the " + bot.eyes->paidZoneTitle(bot.zone) + " zone";
    case Step::Paying:
      return "paying into the " + bot.eyes->paidZoneTitle(bot.zone) + " zone";
    case Step::ToItem:
      return std::string("fetching the ") + itemName(bot.item) + " for a wrecked car";
    case Step::ToWreck:
      return std::string("repairing a wrecked car with the ") + itemName(bot.item);
    case Step::ToPaint:
      return "walking to the paint panel";
    case Step::Painting:
      return "painting a car";
    case Step::ToSign:
      return "hiring the tow at its sign";
  }
  return "looking around";
}

}  // namespace gy
