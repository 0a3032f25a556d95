#include "app/autopilot/sight.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string_view>
#include <utility>
#include <vector>

#include "game/player/player.hpp"
#include "game/sales/wholecar.hpp"
#include "platform/core/camera.hpp"
#include "platform/core/node.hpp"
#include "platform/core/scene.hpp"
#include "platform/fx/renderer.hpp"
#include "platform/physics/collider.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/graphic.hpp"

namespace gy {

namespace {

constexpr std::array<std::string_view, kSellPoints> kSellPointNames{"sellpoint", "sellpoint1",
                                                                    "sellpoint2"};
constexpr std::array<std::string_view, kSellPoints> kMoneyZones{"moneyzone", "moneyzone1",
                                                                "moneyzone2"};
constexpr std::array<std::string_view, kSellPoints> kPiles{"moneypile", "moneypile1", "moneypile2"};
// The panels the bot shops at, in the order of `Shop`: each with its zone and the rows it buys
// there, a row with the station of its line (none for the managers' rows). Every materials panel
// shows every line's rows: the bot buys the first line's materials at the first panel (the
// formula line comes with a later part of the floor) and the heavy line's at the heavy line's
// own panel.
struct ShopPlace {
  std::string_view panel, zone;
  std::vector<std::pair<std::string_view, std::string_view>> rows;
};
const std::array<ShopPlace, kShops>& shopPlaces() {
  static const std::array<ShopPlace, kShops> places{{
      {"managepanel",
       "managezone",
       {{"workerrow", ""}, {"speedrow", ""}, {"capacityrow", ""}, {"salesmanrow", ""}}},
      {"materialpanel",
       "materialszone",
       {{"chassisrow", "chassisstation"},
        {"tiresrow", "tirestation"},
        {"enginesrow", "enginestation"},
        {"carbodyrow", "carbodystation"},
        {"formularow", "formulastation"}}},
      {"heavymaterialpanel", "heavymaterialzone", {{"heavyrow", "heavystation"}}},
  }};
  return places;
}
// The other zones that open a panel, which the bot only keeps off, and their panels.
constexpr std::array<std::string_view, 2> kOtherPanelZones{"paintzone", "newmaterialszone"};
constexpr std::array<std::pair<std::string_view, std::string_view>, 2> kOtherPanels{{
    {"newmaterialpanel", "close"},
    {"paintpanel", "paintpanelclose"},
}};
// The repair shop: its item stations, and the names of the items on the cars' requests and in
// the character's hands.
constexpr std::array<std::string_view, kRepairItems> kItemStations{"toolrack1", "toolrack2",
                                                                   "toolrack3", "toolrack4"};
constexpr std::array<const char*, kRepairItems> kItems{"wrench", "battery", "engine", "nitro"};
constexpr float kParkedNear = 0.7f;  // a car this close to a spot stands on it
// Where the paid zones stand: the expansions of the first hall and of the second (once the main
// expansion has opened it), and the space unlocks by the parking lot and in the repair room.
constexpr std::array<std::string_view, 4> kPaidZoneGroups{"factory/expansions",
                                                          "factory/hall2/zones", "factory/unlocks",
                                                          "factory/hall2/repairroom/unlocks"};

// Throws rather than returning null, so members filled from it are dereferenced later without a
// check. It is used only while Eyes is being built, so a missing landmark shows up at the start,
// not in the middle of a run.
Node& landmark(Scene& scene, std::string_view name) {
  Node* node = scene.findByName(name);
  if (!node) throw std::runtime_error("autopilot: the factory has no " + std::string(name));
  return *node;
}

// Drops the height: the result's y is the world's z, which is how every floor position here must
// be read.
glm::vec2 flat(glm::vec3 v) {
  return {v.x, v.z};
}

// The floor a node's own trigger zone covers.
Square zoneOf(const Node& node) {
  // Without a trigger collider the square stays a single point at the node's position, so centre()
  // still gives a usable place.
  Square box{flat(node.position()), flat(node.position())};
  for (const auto& c : node.components()) {
    auto* collider = dynamic_cast<const Collider*>(c.get());
    if (!collider || !collider->isTrigger) continue;
    Footprint outline;
    collider->footprint(outline);
    // Starts inside out, so the first piece sets both bounds whatever its coordinates.
    box = {glm::vec2(1e9f), glm::vec2(-1e9f)};
    for (const FootprintPiece& piece : outline) {
      if (piece.kind == FootprintPiece::Kind::Circle) {
        // A circle reaches its radius beyond its centre, points[0]; the loop over points alone
        // would miss that.
        box.min = glm::min(box.min, piece.points[0] - piece.radius);
        box.max = glm::max(box.max, piece.points[0] + piece.radius);
      }
      for (int i = 0; i < piece.count; ++i) {
        box.min = glm::min(box.min, piece.points[i]);
        box.max = glm::max(box.max, piece.points[i]);
      }
    }
    // Only the first trigger counts; further ones on the same node do not widen the square.
    break;
  }
  return box;
}

// Where a vehicle stands well inside a zone that lies along a wall or the line: its middle
// across, and 1.5 in from the edge that faces the open floor.
glm::vec2 standIn(const Square& zone) {
  // The open floor is taken to lie towards z = 0. A zone from z = 4 to 10 has its middle at 7, so
  // the stand is at 5.5; one from -10 to -4 gives -5.5. The zone must be at least 1.5 deep for the
  // point to fall inside it.
  glm::vec2 at = zone.centre();
  at.y = at.y > 0.0f ? zone.min.y + 1.5f : zone.max.y - 1.5f;
  return at;
}

// The parts' names start with their kind's prefix (the stations clone "chassis0", "tire3"...).
std::optional<std::size_t> kindOf(const Node& item) {
  for (const PartKind& kind : partKinds())
    if (std::string_view(item.name()).starts_with(kind.prefix))
      return static_cast<std::size_t>(kind.part);
  return std::nullopt;
}

// The member pointer picks which of the Sight's tallies to raise. It adds and never resets, so it
// relies on look() starting from a zeroed Sight. Only active direct children count.
void countParts(const Node& holder, std::array<int, kPartKinds> Sight::*field, Sight& sight) {
  for (const Node* item : holder.children())
    if (item->activeInHierarchy())
      if (auto k = kindOf(*item)) ++(sight.*field)[*k];
}

// The view points into the label's own string, so it must be used or copied before the label
// changes. A null node or one without a Text reads as empty.
std::string_view textOf(const Node* node) {
  const Text* label = node ? node->getComponent<Text>() : nullptr;
  return label ? std::string_view(label->text) : std::string_view();
}

// The whole text has to be the number: "250" gives 250, while "", "FULL", "1,200" and a value too
// large for int give nothing.
std::optional<int> numberIn(std::string_view text) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Asked before zoneOf in findPaidZones, because zoneOf would answer with a point for a node that
// has no trigger.
bool hasTrigger(const Node& node) {
  for (const auto& c : node.components())
    if (auto* collider = dynamic_cast<const Collider*>(c.get()); collider && collider->isTrigger)
      return true;
  return false;
}

// The label of a zone: "PAID/PRICE".
std::optional<std::pair<int, int>> paidOfPrice(std::string_view text) {
  // "50/200" gives {50, 200}. Both halves must pass numberIn, so "50 / 200" with spaces gives
  // nothing.
  const std::size_t slash = text.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  const auto paid = numberIn(text.substr(0, slash));
  const auto price = numberIn(text.substr(slash + 1));
  if (!paid || !price) return std::nullopt;
  return std::pair{*paid, *price};
}

// A missing node or one without an Image yields (-1, -1), not an empty optional, so that value has
// to be told apart from a real position.
glm::vec2 middleOnScreen(const Node* node) {
  const Image* image = node ? node->getComponent<Image>() : nullptr;
  if (!image) return glm::vec2(-1.0f);
  const ScreenRect r = image->screenRect();
  return (r.min + r.max) * 0.5f;
}

bool carAbove(const Node& node) {
  for (const Node* p = node.parent(); p; p = p->parent())
    if (p->getComponent<wholecar>()) return true;
  return false;
}

// A vector pointing straight up or down has no direction on the floor, and normalizing it would
// divide by zero. The limit is on the squared length, so anything up to 1e-4 long takes the
// fallback.
glm::vec2 flatUnit(glm::vec3 v, glm::vec2 fallback) {
  glm::vec2 f = flat(v);
  return glm::dot(f, f) > 1e-8f ? glm::normalize(f) : fallback;
}

}  // namespace

const char* partName(Part part) {
  return partKind(part).name;
}

// The item must lie from 0 to kRepairItems - 1.
const char* itemName(int item) {
  return kItems[static_cast<std::size_t>(item)];
}

Eyes::Eyes(Scene& scene) {
  character_ = &landmark(scene, "player");
  truck_ = &landmark(scene, "towtruck");
  driver_ = truck_->find("driver");
  if (Node* arrow = truck_->find("arrow")) arrow_ = arrow->handle();
  camera_ = &landmark(scene, "maincamera");
  knob_ = &landmark(scene, "knob");
  warning_ = &landmark(scene, "warning");
  warningText_ = &landmark(scene, "warningtext");
  for (const PartKind& kind : partKinds()) {
    const auto k = static_cast<std::size_t>(kind.part);
    station_[k] = &landmark(scene, kind.station);
    roller_[k] = &landmark(scene, kind.roller);
    stationZone_[k] = standIn(zoneOf(*station_[k]));
    rollerZone_[k] = standIn(zoneOf(*roller_[k]));
  }
  for (Node* spot : landmark(scene, "spots").children())
    spots_.push_back(spot);
  for (int i = 0; i < kSellPoints; ++i) {
    sellPoint_[i] = zoneOf(landmark(scene, kSellPointNames[i])).centre();
    moneyZone_[i] = zoneOf(landmark(scene, kMoneyZones[i])).centre();
    pile_[i] = &landmark(scene, kPiles[i]);
  }
  stacker_ = zoneOf(landmark(scene, "stacker")).centre();
  counter_ = &landmark(scene, "counter");
  hireSign_ = scene.findByName("hiresign");

  for (int i = 0; i < kShops; ++i) {
    const ShopPlace& place = shopPlaces()[static_cast<std::size_t>(i)];
    ShopEyes& shop = shops_[i];
    shop.panel = &landmark(scene, place.panel);
    shop.zone = zoneOf(landmark(scene, place.zone)).centre();
    shop.close = shop.panel->find("close");
    for (const auto& [name, station] : place.rows) {
      Node* row = shop.panel->find(name);
      if (!row) continue;
      if (station.empty())
        shop.rows.push_back({row, nullptr});
      else if (const Node* line = scene.findByName(station))
        shop.rows.push_back({row, line});
    }
  }
  findPaidZones(scene);
  // The repair shop's cars are the nodes below its shop that carry a request board.
  if (Node* shop = scene.findPath("factory/hall2/repairroom/shop"))
    for (Node* car : shop->children())
      if (const Node* board = car->find("request")) {
        WreckEyes eyes{car, {}};
        for (int k = 0; k < kRepairItems; ++k)
          eyes.requests[static_cast<std::size_t>(k)] =
              board->find(kItems[static_cast<std::size_t>(k)]);
        wrecks_.push_back(eyes);
      }
  for (std::size_t k = 0; k < kRepairItems; ++k) {
    if (const Node* station = scene.findByName(kItemStations[k])) {
      itemStationNode_[k] = station;
      itemZone_[k] = zoneOf(*station);
      itemStation_[k] = itemZone_[k].centre();
    }
    hands_[k] = character_->find(std::string("hands/") + kItems[k]);
  }
  paintButton_ = scene.findByName("paintbutton");
  paintTimer_ = scene.findByName("painttimer");
  paintZone_ = scene.findByName("paintzone");
  if (const Node* line = scene.findByName("paintline")) {
    spray_ = line->find("spray");
    booth_ = line->find("booth");
  }
  for (int i = 0; i < kShops; ++i) {
    const Node& zone = landmark(scene, shopPlaces()[static_cast<std::size_t>(i)].zone);
    panelZones_.push_back({&zone, {zoneOf(zone), static_cast<Shop>(i)}});
  }
  for (std::string_view name : kOtherPanelZones)
    if (const Node* zone = scene.findByName(name))
      panelZones_.push_back({zone, {zoneOf(*zone), std::nullopt}});
  for (const auto& [name, close] : kOtherPanels)
    if (const Node* panel = scene.findByName(name))
      otherPanels_.push_back({panel, panel->find(close)});
}

// Every node with a trigger zone in the groups is a paid zone; a group the factory does not have
// yet is skipped. Its rank: the main expansion by its name, the heavy line by its name or title.
void Eyes::findPaidZones(Scene& scene) {
  for (std::string_view group : kPaidZoneGroups) {
    const Node* holder = scene.findPath(group);
    if (!holder) continue;
    for (const Node* zone : holder->children()) {
      if (!hasTrigger(*zone)) continue;
      ZoneEyes eyes{zone, zone->find("label/paid"), zoneOf(*zone), 2};
      const std::string_view name = zone->name();
      if (name == "expansionmain")
        eyes.rank = 0;
      else if (name.find("heavy") != std::string_view::npos ||
               textOf(zone->find("label/title")).find("HEAVY") != std::string_view::npos)
        eyes.rank = 1;
      // The position in zones_ becomes PaidZone::id, which paidZone and paidZoneTitle index with.
      // Sorting or erasing entries later would make the ids point at other zones.
      zones_.push_back(eyes);
    }
  }
}

bool Eyes::ShopRow::stands() const {
  return !station || station->activeInHierarchy();
}

void Eyes::lookAtPanel(const ShopEyes& shop, Sight& s) const {
  s.closeTap = middleOnScreen(shop.close);
  for (const ShopRow& r : shop.rows) {
    if (!r.stands()) continue;
    // A greyed button buys nothing: the row is not on offer.
    const Node* buy = r.row->find("buy");
    const Button* button = buy ? buy->getComponent<Button>() : nullptr;
    if (button && !button->interactable) continue;
    Node* level = r.row->find("level");
    if (!level) level = r.row->find("badge/level");
    Offer offer;
    offer.item = textOf(r.row->find("name"));
    offer.level = textOf(level);
    offer.price = numberIn(textOf(r.row->find("buy/price")));
    offer.tap = middleOnScreen(r.row->find("buy"));
    s.offers.push_back(std::move(offer));
  }
}

std::string Eyes::paidZoneTitle(int id) const {
  std::string title(textOf(zones_[static_cast<std::size_t>(id)].zone->find("label/title")));
  // The cast to unsigned char is needed because tolower is undefined for negative char values.
  for (char& c : title)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // An untitled zone goes by its node's name, left in its own case.
  return title.empty() ? zones_[static_cast<std::size_t>(id)].zone->name() : title;
}

void Eyes::lookAtRepairShop(Sight& s) const {
  for (const WreckEyes& w : wrecks_) {
    if (!w.car->activeInHierarchy()) continue;
    for (int k = 0; k < kRepairItems; ++k) {
      const Node* request = w.requests[static_cast<std::size_t>(k)];
      if (request && request->activeInHierarchy())
        s.wrecks.push_back({w.car, flat(w.car->position()), k});
    }
  }
  for (std::size_t k = 0; k < kRepairItems; ++k) {
    if (itemStationNode_[k] && itemStationNode_[k]->activeInHierarchy()) {
      s.itemStations[k] = itemStation_[k];
      s.itemZones[k] = itemZone_[k];
    }
    if (hands_[k] && hands_[k]->activeInHierarchy()) s.holding = static_cast<int>(k);
  }
}

void Eyes::lookAtPaintLine(Sight& s) const {
  if (paintZone_ && paintZone_->activeInHierarchy()) s.paintZone = zoneOf(*paintZone_);
  if (paintButton_ && paintButton_->activeInHierarchy())
    s.paintButton = middleOnScreen(paintButton_);
  const Image* ring = paintTimer_ ? paintTimer_->getComponent<Image>() : nullptr;
  s.paintReady = s.paintZone && ring && ring->fillAmount() >= 1.0f;
  s.spraying = spray_ && spray_->activeInHierarchy();
  if (booth_)
    if (const Camera* camera = Camera::main(booth_->scene()))
      s.booth = glm::vec2(camera->worldToScreen(booth_->position() + glm::vec3(0, 0.8f, 0)));
}

std::vector<glm::vec2> Eyes::spots() const {
  std::vector<glm::vec2> at;
  for (const Node* spot : spots_)
    at.push_back(flat(spot->position()));
  return at;
}

Sight Eyes::look(Scene& scene) const {
  Sight s;
  s.character = flat(character_->position());
  s.characterShown = false;
  for (const SkinnedRenderer* body : character_->getComponentsInChildren<SkinnedRenderer>())
    s.characterShown = s.characterShown || body->enabled();
  s.truck = flat(truck_->position());
  s.truckDriven = driver_ && driver_->activeInHierarchy();
  if (const player* hub = character_->getComponent<player>(); hub && hub->cardrive) {
    const Node* driven = hub->car.get();
    if (hub->wholecard)
      s.carDriven = hub->car;
    else if (driven && driven != truck_)
      s.otherVehicle = flat(driven->position());
  }
  if (const Node* arrow = arrow_.get(); arrow && arrow->activeInHierarchy()) {
    const glm::vec2 towards = flat(arrow->forward());
    if (glm::length(towards) > 1e-3f)
      s.guide = Sight::Guide{flat(arrow->position()), glm::normalize(towards)};
  }
  countParts(*truck_, &Sight::onTruck, s);
  for (int k = 0; k < kPartKinds; ++k) {
    countParts(*station_[k], &Sight::atStation, s);
    countParts(*roller_[k], &Sight::onRoller, s);
  }
  // Counted per holder above: each holder only holds parts of its own kind.
  if (warning_->activeInHierarchy()) {
    const Text* label = warningText_->getComponent<Text>();
    const std::string_view text = label ? std::string_view(label->text) : std::string_view();
    if (text.find("SELL") != std::string_view::npos)
      s.sellCars = true;
    else
      for (const PartKind& kind : partKinds())
        if (text.find(kind.warningText) != std::string_view::npos) {
          s.shortage = kind.part;
          break;
        }
  }
  // The cars shown (a car carried by another counts as part of it), the parked ones in the
  // order the scene holds them.
  std::vector<Node*> parked;
  scene.forEachLived<wholecar>([&](wholecar& car) {
    Node& node = car.node();
    if (!node.activeInHierarchy() || carAbove(node) || car.node().getComponent<wholecar>() != &car)
      return;
    const glm::vec2 at = flat(node.position());
    for (const Node* spot : spots_)
      if (glm::distance(at, flat(spot->position())) < kParkedNear) {
        parked.push_back(&node);
        break;
      }
    for (int i = 0; i < kSellPoints; ++i)
      if (glm::distance(at, sellPoint_[i]) < 2.5f) s.sellPointBusy[i] = true;
  });
  std::sort(parked.begin(), parked.end(),
            [](const Node* a, const Node* b) { return inHierarchyOrder(*a, *b); });
  for (Node* node : parked)
    s.parked.push_back({node->handle(), flat(node->position())});
  for (int i = 0; i < kSellPoints; ++i)
    for (const Node* bill : pile_[i]->children())
      if (bill->activeInHierarchy()) ++s.bills[i];
  const Image* knob = knob_->getComponent<Image>();
  s.joystickShown = knob_->activeInHierarchy() && knob && knob->enabled();
  s.money = numberIn(textOf(counter_));
  for (int i = 0; i < kShops; ++i) {
    const std::vector<ShopRow>& rows = shops_[i].rows;
    s.shopSells[static_cast<std::size_t>(i)] =
        std::any_of(rows.begin(), rows.end(), [](const ShopRow& r) { return r.stands(); });
  }
  for (int i = 0; i < kShops; ++i)
    if (shops_[i].panel->activeInHierarchy()) {
      s.panel = static_cast<Shop>(i);
      lookAtPanel(shops_[i], s);
      break;
    }
  // The sign rides with its truck: where it is now.
  if (hireSign_ && hireSign_->activeInHierarchy()) s.hireSign = zoneOf(*hireSign_);
  for (std::size_t i = 0; i < zones_.size(); ++i) {
    const ZoneEyes& z = zones_[i];
    if (!z.zone->activeInHierarchy()) continue;
    PaidZone zone;
    zone.id = static_cast<int>(i);
    zone.square = z.square;
    zone.rank = z.rank;
    if (const auto label = paidOfPrice(textOf(z.paid))) {
      zone.paid = label->first;
      zone.price = label->second;
    }
    s.zones.push_back(zone);
  }
  for (const auto& [zone, panelZone] : panelZones_)
    if (zone->activeInHierarchy()) s.panelZones.push_back(panelZone);
  for (const OtherPanel& other : otherPanels_)
    if (other.panel->activeInHierarchy() && other.close)
      s.otherPanelClose = middleOnScreen(other.close);
  lookAtRepairShop(s);
  lookAtPaintLine(s);
  s.cameraForward = flatUnit(camera_->forward(), {0.0f, 1.0f});
  s.cameraRight = flatUnit(camera_->right(), {1.0f, 0.0f});
  return s;
}

}  // namespace gy
