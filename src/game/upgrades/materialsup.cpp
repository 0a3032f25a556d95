#include "game/upgrades/materialsup.hpp"

#include <string>

#include "game/feedback/cues.hpp"
#include "game/production/generators.hpp"
#include "game/state/economy.hpp"
#include "game/upgrades/panel.hpp"
#include "platform/ui/button.hpp"

namespace gy {

// `levelLoader` is not registered: its values come from the store at each use.
void MaterialsUp::describe(TypeBuilder<MaterialsUp>& t) {
  t.field("chassislevel", &MaterialsUp::chassislevel)
      .field("tirelevel", &MaterialsUp::tirelevel)
      .field("enginelevel", &MaterialsUp::enginelevel)
      .field("carbodylevel", &MaterialsUp::carbodylevel)
      .field("formula1level", &MaterialsUp::formula1level)
      .field("heavylevel", &MaterialsUp::heavylevel)
      .field("chassismoney", &MaterialsUp::chassismoney)
      .field("tiremoney", &MaterialsUp::tiremoney)
      .field("enginemoney", &MaterialsUp::enginemoney)
      .field("carbodymoney", &MaterialsUp::carbodymoney)
      .field("formula1money", &MaterialsUp::formula1money)
      .field("heavymoney", &MaterialsUp::heavymoney)
      .field("chassiscost", &MaterialsUp::chassiscost)
      .field("tirescost", &MaterialsUp::tirescost)
      .field("enginescost", &MaterialsUp::enginescost)
      .field("carbodycost", &MaterialsUp::carbodycost)
      .field("formula1cost", &MaterialsUp::formula1cost)
      .field("heavycost", &MaterialsUp::heavycost)
      .field("chassisi", &MaterialsUp::chassisi)
      .field("tirei", &MaterialsUp::tirei)
      .field("enginei", &MaterialsUp::enginei)
      .field("carbodyi", &MaterialsUp::carbodyi)
      .field("formula1i", &MaterialsUp::formula1i)
      .field("heavyi", &MaterialsUp::heavyi)
      .field("ichassisi", &MaterialsUp::ichassisi)
      .field("itirei", &MaterialsUp::itirei)
      .field("ienginei", &MaterialsUp::ienginei)
      .field("icarbodyi", &MaterialsUp::icarbodyi)
      .field("iformula1i", &MaterialsUp::iformula1i)
      .field("iheavyi", &MaterialsUp::iheavyi)
      .field("chassisgenerator", &MaterialsUp::chassisgenerator)
      .field("tiregenerator", &MaterialsUp::tiregenerator)
      .field("enginegenerator", &MaterialsUp::enginegenerator)
      .field("carbodygenerator", &MaterialsUp::carbodygenerator)
      .field("formula1generator", &MaterialsUp::formula1generator)
      .field("heavygenerator", &MaterialsUp::heavygenerator)
      .field("text", &MaterialsUp::text)
      .op("checkitem", &MaterialsUp::checkitem)
      .op("chassisup", &MaterialsUp::chassisup)
      .op("tireup", &MaterialsUp::tireup)
      .op("engineup", &MaterialsUp::engineup)
      .op("carbodyup", &MaterialsUp::carbodyup)
      .op("formula1up", &MaterialsUp::formula1up)
      .op("heavyup", &MaterialsUp::heavyup);
}

// One row of the panel: its level key, its labels, prices, icons and generator.
struct MaterialRow {
  // The members are pointers to members, not values, so one constant row serves whichever panel it
  // is applied to. `key` and `level` must name the same material: loading `key` is what fills the
  // field `level` reads.
  Key key;
  int LevelLoader::*level;
  Ref<Text> MaterialsUp::*levelLabel;
  Ref<Text> MaterialsUp::*priceLabel;
  std::vector<int> MaterialsUp::*prices;
  std::vector<std::string> MaterialsUp::*icons;
  Ref<Image> MaterialsUp::*icon;
  // A function rather than a member pointer, because the generator fields have different `Ref`
  // types and must all come out as `partgenerator*`.
  partgenerator* (*generator)(const MaterialsUp&);
  int top;                  // the highest level
  bool lastPriceShownOnly;  // the last price is shown at the top level, never charged
};

namespace {

// One instance per generator field. The result can be null when the field refers to nothing, so
// `buy` tests it before the call.
template <auto Field>
partgenerator* generatorOf(const MaterialsUp& panel) {
  return (panel.*Field).get();
}

using M = MaterialsUp;
using LL = LevelLoader;

// Selling stops at the end of the price list, while the label reads full at `top`. The two agree
// when the list holds as many prices as there are levels to buy: 6 prices, entries 0 to 5, for a
// top level of 6.
const MaterialRow kChassis{Key::chassis,
                           &LL::chassis,
                           &M::chassislevel,
                           &M::chassismoney,
                           &M::chassiscost,
                           &M::chassisi,
                           &M::ichassisi,
                           &generatorOf<&M::chassisgenerator>,
                           6,
                           false};
const MaterialRow kTires{Key::tires,
                         &LL::tires,
                         &M::tirelevel,
                         &M::tiremoney,
                         &M::tirescost,
                         &M::tirei,
                         &M::itirei,
                         &generatorOf<&M::tiregenerator>,
                         6,
                         false};
const MaterialRow kEngines{Key::engines,
                           &LL::engines,
                           &M::enginelevel,
                           &M::enginemoney,
                           &M::enginescost,
                           &M::enginei,
                           &M::ienginei,
                           &generatorOf<&M::enginegenerator>,
                           6,
                           false};
const MaterialRow kCarBody{Key::carbody,
                           &LL::carbody,
                           &M::carbodylevel,
                           &M::carbodymoney,
                           &M::carbodycost,
                           &M::carbodyi,
                           &M::icarbodyi,
                           &generatorOf<&M::carbodygenerator>,
                           6,
                           false};
// Here the price list is one longer than the levels sold. With 6 prices, entries 0 to 4 buy levels
// 1 to 5, and entry 5 is there to be displayed at level 5.
const MaterialRow kFormula{Key::formula1,
                           &LL::formula1,
                           &M::formula1level,
                           &M::formula1money,
                           &M::formula1cost,
                           &M::formula1i,
                           &M::iformula1i,
                           &generatorOf<&M::formula1generator>,
                           5,
                           true};
const MaterialRow kHeavy{Key::heavy,
                         &LL::heavy,
                         &M::heavylevel,
                         &M::heavymoney,
                         &M::heavycost,
                         &M::heavyi,
                         &M::iheavyi,
                         &generatorOf<&M::heavygenerator>,
                         5,
                         true};

// The rows that get refreshed, and whose levels are loaded for the sell price. A row left out
// could still be bought through its button, but its labels would not follow.
const MaterialRow* const kRows[] = {&kChassis, &kTires, &kEngines, &kCarBody, &kFormula, &kHeavy};

// Looks up an entry with both bounds checked, giving null for a negative index or one past the
// end; callers take null as nothing to buy or show. The pointer goes into the vector itself, so it
// must not be kept across a change to that vector.
template <class T>
const T* entry(const std::vector<T>& v, int i) {
  return i >= 0 && static_cast<std::size_t>(i) < v.size() ? &v[static_cast<std::size_t>(i)]
                                                          : nullptr;
}

}  // namespace

void MaterialsUp::onEnable() {
  // Shown again, the panel reads the levels afresh: another panel may have bought one meanwhile.
  if (started()) checkitem();
}

// Fills the labels from the saved levels before the first press.
void MaterialsUp::start() {
  checkitem();
}

void MaterialsUp::chassisup() {
  buy(kChassis);
}
void MaterialsUp::tireup() {
  buy(kTires);
}
void MaterialsUp::engineup() {
  buy(kEngines);
}
void MaterialsUp::carbodyup() {
  buy(kCarBody);
}
void MaterialsUp::formula1up() {
  buy(kFormula);
}
void MaterialsUp::heavyup() {
  buy(kHeavy);
}

// How many of the row's prices are ever charged: all of them, or all but the last, which the
// formula and heavy rows only show at their top.
long long MaterialsUp::chargedLevels(const MaterialRow& row) const {
  return static_cast<long long>((this->*row.prices).size()) - (row.lastPriceShownOnly ? 1 : 0);
}

void MaterialsUp::buy(const MaterialRow& row) {
  levelLoader.load(row.key, storeOf(*this));
  levelLoader.Loadmoney(storeOf(*this));
  int& level = levelLoader.*row.level;
  const int* price = level < chargedLevels(row) ? entry(this->*row.prices, level) : nullptr;
  if (price && levelLoader.money >= *price) {
    levelLoader.money = saturatedInt(static_cast<long long>(levelLoader.money) - *price);
    levelLoader.Savemoney(storeOf(*this));
    cue(*this, Cue::purchase);
    vibrate(*this, Cue::purchase);
    ++level;
    levelLoader.save(row.key, storeOf(*this));
    // The generator picks the new level's part for the very next one it makes.
    if (partgenerator* generator = row.generator(*this)) generator->whichchassis();
    levelLoader.Loadmoney(storeOf(*this));
    showBalance(node(), levelLoader.money);
  }
  // A refused press refreshes the rows too.
  checkitem();
}

// Rows come first, then the sell price, which reads the levels of all of them.
void MaterialsUp::checkitem() {
  for (const MaterialRow* row : kRows)
    showRow(*row);
  showSellPrice();
}

// Below the top the row names the level its button buys (levels count from 1 on screen, so the
// stored level plus 2) and its price; at the top it reads "FULL UPGRADE".
void MaterialsUp::showRow(const MaterialRow& row) {
  levelLoader.load(row.key, storeOf(*this));
  const int level = levelLoader.*row.level;
  enableBuy(row, level);
  if (level < 0 || level > row.top) return;
  const bool full = level == row.top;
  setLabel(this->*row.levelLabel, full ? "FULL UPGRADE" : "LEVEL " + std::to_string(level + 2));
  if (full && !row.lastPriceShownOnly)
    setLabel(this->*row.priceLabel, "0");
  else if (const int* price = entry(this->*row.prices, level))
    setLabel(this->*row.priceLabel, std::to_string(*price));
  if (const std::string* sprite = entry(this->*row.icons, level))
    if (Image* icon = (this->*row.icon).get()) icon->picture = *sprite;
}

// The row's button (the one its price label sits on) can be pressed only while it would buy: below
// the top, and with the row's line standing in the factory (the formula and heavy rows wait for
// their stations). Otherwise it shows greyed and a press does nothing.
void MaterialsUp::enableBuy(const MaterialRow& row, int level) {
  const Text* price = (this->*row.priceLabel).get();
  Button* button = price ? price->node().getComponentInParent<Button>() : nullptr;
  if (!button) return;
  const partgenerator* generator = row.generator(*this);
  button->interactable = level >= 0 && level < chargedLevels(row) && level < row.top && generator &&
                         generator->node().activeInHierarchy();
}

// A car sells for 1000 and a bonus per material level; the heavy line's level adds nothing.
void MaterialsUp::showSellPrice() {
  for (const MaterialRow* row : kRows)
    levelLoader.load(row->key, storeOf(*this));
  const long long price = economy::kCarPrice + economy::materialBonus(levelLoader);
  Text* label = text ? text->getComponent<Text>() : nullptr;
  if (label) label->text = "SELL PRICE: " + std::to_string(price);
}

}  // namespace gy
