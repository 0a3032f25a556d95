#include "game/upgrades/mangerup.hpp"

#include <string>

#include "game/carriers/factoryworker.hpp"
#include "game/feedback/cues.hpp"
#include "game/sales/salesman.hpp"
#include "game/state/economy.hpp"
#include "game/upgrades/panel.hpp"
#include "platform/core/math.hpp"
#include "platform/core/node.hpp"
#include "platform/core/scene.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/graphic.hpp"

namespace gy {

void MangerUp::describe(TypeBuilder<MangerUp>& t) {
  t.field("emplLevel", &MangerUp::emplLevel)
      .field("empcost", &MangerUp::empcost)
      .field("capaLevel", &MangerUp::capaLevel)
      .field("speedLevel", &MangerUp::speedLevel)
      .field("salelevel", &MangerUp::salelevel)
      .field("employees", &MangerUp::employees)
      .field("salesman", &MangerUp::salesman)
      .field("text", &MangerUp::text)
      .field("workercost", &MangerUp::workercost)
      .field("empbutton", &MangerUp::empbutton)
      .field("speedbutton", &MangerUp::speedbutton)
      .field("capabutton", &MangerUp::capabutton)
      .field("salebutton", &MangerUp::salebutton)
      .field("up", &MangerUp::up)
      .field("down", &MangerUp::down)
      .op("itemcheck", &MangerUp::itemcheck)
      .op("hireemp", &MangerUp::hireemp)
      .op("speed", &MangerUp::speed)
      .op("capacity", &MangerUp::capacity)
      .op("hiresale", &MangerUp::hiresale);
}

namespace {

constexpr int kMostWorkers = 12;
constexpr int kMostSalesmen = 6;
constexpr int kMostSpeedups = 4;
constexpr int kMostCapacityUps = 6;
using economy::kCapacityPrice;
using economy::kSalesmanPrice;
using economy::kSpeedPrice;
constexpr int kTierPaid = 50000;  // an expansion paid this far raises the hire limits
constexpr float kSpeedStep = 0.1f;
constexpr int kChassisCapacityStep = 1;
constexpr int kTiresCapacityStep = 4;

constexpr glm::vec3 kPopScale{1.5f};
constexpr float kGrowRate = 4.0f;     // scale units per second
constexpr float kShrinkRate = 10.0f;  // scale units per second

// The number of the purchase the button makes next, "+1" for the first, and "FULL" once
// `bought` reaches `most`; a count outside 0 to `most` leaves the label as it was.
void showNext(const Ref<Text>& label, int bought, int most) {
  // With 3 of 4 bought the label reads "+4"; with 4 it reads "FULL".
  if (bought >= 0 && bought < most) setLabel(label, "+" + std::to_string(bought + 1));
  if (bought == most) setLabel(label, "FULL");
}

// The price of the next worker when `hired` workers are on the floor; none for a count the
// game cannot reach or the prices do not cover.
const int* workerPrice(const std::vector<int>& costs, int hired) {
  // A count of exactly 12 still passes, so a list of 13 prices shows one even when nobody more can
  // be hired; the tier limit in hireemp() is what stops the purchase. The pointer returned leads
  // into the caller's list and holds only while that list is not resized.
  if (hired < 0 || hired > kMostWorkers || static_cast<std::size_t>(hired) >= costs.size())
    return nullptr;
  return &costs[static_cast<std::size_t>(hired)];
}

// Can the row buy: a button pressable only while it would.
void enableBuy(const Ref<Button>& button, bool can) {
  if (Button* b = button.get()) b->interactable = can;
}

}  // namespace

void MangerUp::onEnable() {
  // Shown again, the panel reads the counts afresh: an expansion may have raised a hire limit.
  if (started()) itemcheck();
}

void MangerUp::start() {
  itemcheck();
}

// The pop-up grows to 1.5 and then shrinks to nothing, and is hidden at rest.
void MangerUp::update() {
  // A purchase made while the pop-up is running does not restart it: `up` is already set and
  // `down` keeps its phase.
  if (!up) return;
  Node* pop = text.get();
  if (!pop) return;
  const float dt = scene().clock().deltaTime();
  if (!down) {
    pop->setActive(true);
    pop->setLocalScale(moveTowards(pop->localScale(), kPopScale, kGrowRate * dt));
    // While still growing, the frame ends here; the frame that reaches full size goes straight on
    // to the first shrinking step.
    if (!vecEqual(pop->localScale(), kPopScale)) return;
    down = true;
  }
  pop->setLocalScale(moveTowards(pop->localScale(), glm::vec3(0.0f), kShrinkRate * dt));
  if (vecEqual(pop->localScale(), glm::vec3(0.0f))) {
    // Both flags are cleared together and the scale goes back to 1, so the next pop-up grows from
    // 1 and not from nothing.
    up = down = false;
    pop->setActive(false);
    pop->setLocalScale(glm::vec3(1.0f));
  }
}

void MangerUp::itemcheck() {
  levelLoader.load(Key::employees, storeOf(*this));
  const int hired = levelLoader.employees;
  // The game's debug log keeps the hired-worker count of each refresh.
  scene().log().write("MangerUp " + node().path() + ": hired-worker count " +
                      std::to_string(hired));
  if (const int* price = workerPrice(workercost, hired)) setLabel(empcost, std::to_string(*price));
  showNext(emplLevel, hired, kMostWorkers);

  levelLoader.load(Key::capaup, storeOf(*this));
  showNext(capaLevel, levelLoader.capaup, kMostCapacityUps);
  levelLoader.load(Key::speedup, storeOf(*this));
  showNext(speedLevel, levelLoader.speedup, kMostSpeedups);
  levelLoader.load(Key::salesmen, storeOf(*this));
  showNext(salelevel, levelLoader.salesmen, kMostSalesmen);

  const Tier limits = tier();
  enableBuy(empbutton, hired >= 0 && hired < limits.workers && workerPrice(workercost, hired));
  enableBuy(capabutton, levelLoader.capaup >= 0 && levelLoader.capaup < kMostCapacityUps);
  enableBuy(speedbutton, levelLoader.speedup >= 0 && levelLoader.speedup < kMostSpeedups);
  enableBuy(salebutton, levelLoader.salesmen >= 0 && levelLoader.salesmen < limits.salesmen);
}

void MangerUp::hireemp() {
  levelLoader.Loadmoney(storeOf(*this));
  levelLoader.load(Key::employees, storeOf(*this));
  const int hired = levelLoader.employees;
  if (hired >= tier().workers) return;
  const int* price = workerPrice(workercost, hired);
  if (!price || !pay(*price)) return;

  levelLoader.load(Key::employees, storeOf(*this));
  ++levelLoader.employees;
  levelLoader.save(Key::employees, storeOf(*this));
  // Every worker re-checks itself, not only the new one.
  for (NodeRef n : employees)
    if (factoryworker* worker = n ? n->getComponent<factoryworker>() : nullptr) worker->checker();
  itemcheck();
  up = true;
  showBalance();
}

void MangerUp::speed() {
  levelLoader.load(Key::speedup, storeOf(*this));
  if (levelLoader.speedup >= kMostSpeedups || !pay(kSpeedPrice)) return;

  // Single precision, as the generators read them: four steps take 0.6 to 1.0000001.
  levelLoader.load(Key::chassisgspeed, storeOf(*this));
  levelLoader.chassisgspeed += kSpeedStep;
  levelLoader.save(Key::chassisgspeed, storeOf(*this));
  levelLoader.load(Key::tiregspeed, storeOf(*this));
  levelLoader.tiregspeed += kSpeedStep;
  levelLoader.save(Key::tiregspeed, storeOf(*this));
  levelLoader.load(Key::speedup, storeOf(*this));
  ++levelLoader.speedup;
  levelLoader.save(Key::speedup, storeOf(*this));
  itemcheck();
  up = true;
  showBalance();
}

void MangerUp::capacity() {
  levelLoader.load(Key::capaup, storeOf(*this));
  if (levelLoader.capaup >= kMostCapacityUps || !pay(kCapacityPrice)) return;

  levelLoader.load(Key::chassiscapacity, storeOf(*this));
  levelLoader.chassiscapacity =
      saturatedInt(static_cast<long long>(levelLoader.chassiscapacity) + kChassisCapacityStep);
  levelLoader.save(Key::chassiscapacity, storeOf(*this));
  levelLoader.load(Key::tirescapacity, storeOf(*this));
  levelLoader.tirescapacity =
      saturatedInt(static_cast<long long>(levelLoader.tirescapacity) + kTiresCapacityStep);
  levelLoader.save(Key::tirescapacity, storeOf(*this));
  levelLoader.load(Key::capaup, storeOf(*this));
  ++levelLoader.capaup;
  levelLoader.save(Key::capaup, storeOf(*this));
  itemcheck();
  up = true;
  showBalance();
}

void MangerUp::hiresale() {
  levelLoader.load(Key::salesmen, storeOf(*this));
  if (levelLoader.salesmen >= tier().salesmen || !pay(kSalesmanPrice)) return;
  showBalance();

  levelLoader.load(Key::salesmen, storeOf(*this));
  ++levelLoader.salesmen;
  levelLoader.save(Key::salesmen, storeOf(*this));
  itemcheck();
  // Every salesman re-checks itself, not only the new one.
  for (NodeRef n : salesman)
    if (gy::salesman* figure = n ? n->getComponent<gy::salesman>() : nullptr) figure->checker();
  up = true;
}

bool MangerUp::pay(int price) {
  levelLoader.Loadmoney(storeOf(*this));
  if (levelLoader.money < price) return false;
  levelLoader.money = saturatedInt(static_cast<long long>(levelLoader.money) - price);
  levelLoader.Savemoney(storeOf(*this));
  cue(*this, Cue::purchase);
  vibrate(*this, Cue::purchase);
  return true;
}

void MangerUp::showBalance() {
  levelLoader.Loadmoney(storeOf(*this));
  gy::showBalance(node(), levelLoader.money);
}

MangerUp::Tier MangerUp::tier() {
  levelLoader.load(Key::extendmoney, storeOf(*this));
  levelLoader.Loadhextent(storeOf(*this));
  if (levelLoader.extendheavy >= kTierPaid) return {kMostWorkers, kMostSalesmen};
  if (levelLoader.extendmoney >= kTierPaid) return {8, 4};
  return {4, 2};
}

}  // namespace gy
