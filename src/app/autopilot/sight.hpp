#pragma once
// What a player sees of the factory in one frame: where the character, the truck and the parked
// cars stand, which parts stand on the truck, the stations and the rollers, the banner, the money
// piles, the money counter, the upgrade panel on screen with its offers, the paid zones on offer
// with their labels, the hired tow's sign, and whether the joystick is on screen. It only reads
// the scene.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "game/production/part_kind.hpp"
#include "platform/core/handle.hpp"

namespace gy {

class Node;
class Scene;

inline constexpr int kSellPoints = 3;

// A kind of part (part_kind.hpp) as the bot's reports name it.
const char* partName(Part part);

// The upgrade panels the bot shops at, each opened by walking into its zone: the managers, the
// materials of the first line, and the heavy line's materials once that line stands.
enum class Shop { Managers, Materials, Heavy };
inline constexpr int kShops = 3;

// One row of the panel on screen: what its button buys next and for how much.
struct Offer {
  std::string item;          // the row's title ("SPEED", "TIRES")
  std::string level;         // what the button buys ("+2", "LEVEL 3"), or "FULL", "FULL UPGRADE"
  std::optional<int> price;  // the number on the button
  glm::vec2 tap{0.0f};       // the button's middle on screen
  bool full() const { return level.starts_with("FULL"); }
};

// A square on the floor (x, z).
struct Square {
  glm::vec2 min{0.0f}, max{0.0f};
  glm::vec2 centre() const { return (min + max) * 0.5f; }
  // Within the square grown by `margin` all round.
  bool contains(glm::vec2 p, float margin = 0.0f) const {
    return p.x >= min.x - margin && p.x <= max.x + margin && p.y >= min.y - margin &&
           p.y <= max.y + margin;
  }
  Square grown(float margin) const { return {min - margin, max + margin}; }
};

// A paid zone on offer (its node shows): an expansion or a space unlock, with its label.
struct PaidZone {
  int id = 0;  // which of the factory's zones, the same all the run
  Square square;
  // As the label reads "PAID/PRICE"; a label reading anything else (a space unlock's name before
  // its first payment) is paid 0 of a price not known.
  int paid = 0;
  std::optional<int> price;
  // The zones that make room for more hires, bought before anything else: the main expansion (0)
  // and the heavy line (1); every other zone is 2.
  int rank = 2;
};

// The repair shop's items, in the order a wrecked car's requests name them.
inline constexpr int kRepairItems = 4;
const char* itemName(int item);

// A wrecked car standing in its bay with a request over it.
struct WaitingWreck {
  NodeRef node;
  glm::vec2 at{0.0f};
  int wants = 0;  // the item its request shows
};

// A finished car standing on a parking spot.
struct ParkedCar {
  NodeRef node;
  glm::vec2 at{0.0f};
};

struct Sight {
  glm::vec2 character{0.0f};
  bool characterShown = true;  // on foot; hidden while sitting in a vehicle
  glm::vec2 truck{0.0f};
  bool truckDriven = false;  // the driver figure sits in the truck
  NodeRef carDriven;         // the finished car the character sits in, if any
  // Where the vehicle the character drives stands, when it is neither the truck nor a finished
  // car (a tow truck of the second hall, the utility truck).
  std::optional<glm::vec2> otherVehicle;
  std::array<int, kPartKinds> onTruck{};
  std::array<int, kPartKinds> atStation{};
  std::array<int, kPartKinds> onRoller{};
  std::optional<Part> shortage;  // the banner names a part that ran out
  bool sellCars = false;         // the banner asks to sell cars
  std::vector<ParkedCar> parked;
  std::array<int, kSellPoints> bills{};           // bills shown on each sell point's money pile
  std::array<bool, kSellPoints> sellPointBusy{};  // a car stands in the sell point
  bool joystickShown = false;
  std::optional<int> money;   // the counter as it reads
  std::optional<Shop> panel;  // the upgrade panel on screen
  // Its rows for things the factory has: every manager row, and the materials of the lines
  // whose stations stand on the floor.
  std::vector<Offer> offers;
  // The panels that have such rows: one for a line that does not stand yet has nothing to sell.
  std::array<bool, kShops> shopSells{};
  glm::vec2 closeTap{0.0f};     // the panel's close button
  std::vector<PaidZone> zones;  // the paid zones on offer
  // The zones that open a panel, shown: those it shops at and the others (paint, the second
  // line's materials), which it only keeps off.
  struct PanelZone {
    Square square;
    std::optional<Shop> shop;
  };
  std::vector<PanelZone> panelZones;
  std::optional<glm::vec2> otherPanelClose;  // another panel on screen: its close button
  // The hired tow's sign, while it shows (the repair shop is open and the tow not hired yet):
  // the zone that hires the tow.
  std::optional<Square> hireSign;
  // The repair shop, once it is open: the cars waiting for an item, where the stations of the
  // items stand (those on the floor), and the item the character holds.
  std::vector<WaitingWreck> wrecks;
  std::array<std::optional<glm::vec2>, kRepairItems> itemStations{};
  // Their zones: walking into one puts its item in the hands, in place of the one held.
  std::array<std::optional<Square>, kRepairItems> itemZones{};
  std::optional<int> holding;
  // The paint line: its panel's zone once the paint room shows it, the paint button while the
  // panel shows it (where to tap it), whether its ring is full, and, while a job runs, whether the
  // nozzle shows and where the booth stands on screen.
  std::optional<Square> paintZone;
  std::optional<glm::vec2> paintButton;
  bool paintReady = false;
  bool spraying = false;
  glm::vec2 booth{0.0f};
  // The guide arrow of a new game while it shows: where it stands and the way it points, on the
  // floor (unit length).
  struct Guide {
    glm::vec2 from{0.0f};
    glm::vec2 towards{0.0f, 1.0f};
  };
  std::optional<Guide> guide;
  glm::vec2 cameraRight{1.0f, 0.0f};    // on the floor (x, z), unit length
  glm::vec2 cameraForward{0.0f, 1.0f};  // on the floor (x, z), unit length

  int load() const { return onTruck[0] + onTruck[1] + onTruck[2] + onTruck[3]; }
};

// The landmarks of the factory, found by name once; the sight of a frame is read from them.
class Eyes {
 public:
  explicit Eyes(Scene& scene);

  Sight look(Scene& scene) const;
  // Where things are on the floor (x, z).
  glm::vec2 stationZone(Part part) const { return stationZone_[index(part)]; }
  glm::vec2 rollerZone(Part part) const { return rollerZone_[index(part)]; }
  glm::vec2 stacker() const { return stacker_; }
  // The parking spots on the floor, shown or not.
  std::vector<glm::vec2> spots() const;
  glm::vec2 sellPoint(int i) const { return sellPoint_[i]; }
  glm::vec2 moneyZone(int i) const { return moneyZone_[i]; }
  glm::vec2 shopZone(Shop shop) const { return shops_[static_cast<int>(shop)].zone; }
  const Square& paidZone(int id) const { return zones_[static_cast<std::size_t>(id)].square; }
  // The zone's title as its label shows it ("NEW HALL", "PARKING"), in lower case.
  std::string paidZoneTitle(int id) const;
  // The floor in front of an item station, where the character stands to take its item.
  glm::vec2 itemStation(int item) const { return itemStation_[static_cast<std::size_t>(item)]; }

 private:
  static int index(Part part) { return static_cast<int>(part); }

  struct ShopRow {
    Node* row = nullptr;
    const Node* station = nullptr;  // the line's station; null for a manager row
    bool stands() const;            // the row's line stands on the floor
  };
  struct ShopEyes {
    Node* panel = nullptr;
    Node* close = nullptr;
    std::vector<ShopRow> rows;
    glm::vec2 zone{0.0f};
  };
  void lookAtPanel(const ShopEyes& shop, Sight& sight) const;
  struct ZoneEyes {
    const Node* zone = nullptr;
    const Node* paid = nullptr;  // the label's "PAID/PRICE"
    Square square;
    int rank = 2;
  };
  void findPaidZones(Scene& scene);
  struct OtherPanel {
    const Node* panel = nullptr;
    const Node* close = nullptr;
  };
  std::vector<OtherPanel> otherPanels_;
  std::vector<std::pair<const Node*, Sight::PanelZone>> panelZones_;

  Node* character_ = nullptr;
  Node* truck_ = nullptr;
  Node* driver_ = nullptr;
  Node* camera_ = nullptr;
  Node* knob_ = nullptr;
  Node* warning_ = nullptr;
  Node* warningText_ = nullptr;
  Node* counter_ = nullptr;
  const Node* hireSign_ = nullptr;
  std::array<ShopEyes, kShops> shops_{};
  std::array<Node*, kPartKinds> station_{};
  std::array<Node*, kPartKinds> roller_{};
  std::array<glm::vec2, kPartKinds> stationZone_{};
  std::array<glm::vec2, kPartKinds> rollerZone_{};
  std::vector<Node*> spots_;
  std::array<Node*, kSellPoints> pile_{};
  std::array<glm::vec2, kSellPoints> sellPoint_{};
  std::array<glm::vec2, kSellPoints> moneyZone_{};
  glm::vec2 stacker_{0.0f};
  std::vector<ZoneEyes> zones_;
  void lookAtRepairShop(Sight& sight) const;
  struct WreckEyes {
    Node* car = nullptr;
    std::array<const Node*, kRepairItems> requests{};
  };
  std::vector<WreckEyes> wrecks_;
  std::array<const Node*, kRepairItems> itemStationNode_{};
  std::array<glm::vec2, kRepairItems> itemStation_{};
  std::array<Square, kRepairItems> itemZone_{};
  std::array<const Node*, kRepairItems> hands_{};
  void lookAtPaintLine(Sight& sight) const;
  NodeRef arrow_;  // the truck's guide arrow, wherever it rides
  const Node* paintButton_ = nullptr;
  const Node* paintTimer_ = nullptr;
  const Node* paintZone_ = nullptr;
  const Node* spray_ = nullptr;
  const Node* booth_ = nullptr;
};

}  // namespace gy
