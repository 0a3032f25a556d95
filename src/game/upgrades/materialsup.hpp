#pragma once
// The materials panel: one row per material (chassis, tires, engines, car body, formula body,
// heavy body), each with the level its button buys next, the price, an icon of the part at the
// current level and the buy button, and below them the sell price of a finished car.
//
// Buying a level takes its price (equal money buys and leaves 0), raises the material's level
// and has the row's generator switch to the new part at once. Every press refreshes the rows,
// bought or not. Entry n of a row's prices buys level n + 1; the formula and heavy rows show
// their last price at the top level but never charge it. A saved level below 0 buys nothing, and
// a level the row has no text for, or a price or icon the arrays do not hold, leaves that part
// of the row as it was. A row that cannot buy (at the top, or for a line the factory does not
// have yet) shows its button greyed and unpressable. Each showing of the panel reads the levels
// afresh, so a purchase on another panel shows here too.

#include <string>
#include <vector>

#include "game/state/level_loader.hpp"
#include "platform/core/component.hpp"

namespace gy {

class Text;
class Image;
class chassisgenerator;
class tiregenerator;
class enginegenerator;
class carbodygenerator;
struct MaterialRow;

class MaterialsUp : public Component {
  GY_COMPONENT(MaterialsUp, Component)

 public:
  LevelLoader levelLoader;
  Ref<Text> chassislevel, tirelevel, enginelevel, carbodylevel, formula1level, heavylevel;
  Ref<Text> chassismoney, tiremoney, enginemoney, carbodymoney, formula1money, heavymoney;
  // Entry n: the price of going from level n to level n + 1.
  std::vector<int> chassiscost, tirescost, enginescost, carbodycost, formula1cost, heavycost;
  // Entry n: the sprite of the part at level n.
  std::vector<std::string> chassisi, tirei, enginei, carbodyi, formula1i, heavyi;
  Ref<Image> ichassisi, itirei, ienginei, icarbodyi, iformula1i, iheavyi;
  Ref<gy::chassisgenerator> chassisgenerator;
  Ref<gy::tiregenerator> tiregenerator;
  Ref<gy::enginegenerator> enginegenerator;
  Ref<gy::carbodygenerator> carbodygenerator;
  Ref<gy::carbodygenerator> formula1generator;  // set up as the formula line's
  Ref<gy::carbodygenerator> heavygenerator;     // set up as the heavy line's
  NodeRef text;                                 // its label shows the sell price

  void onEnable() override;
  void start() override;

  // Refreshes the six rows and the sell price from the store.
  void checkitem();

  // The six buy buttons.
  void chassisup();
  void tireup();
  void engineup();
  void carbodyup();
  void formula1up();
  void heavyup();

 private:
  void buy(const MaterialRow& row);
  void showRow(const MaterialRow& row);
  void enableBuy(const MaterialRow& row, int level);
  long long chargedLevels(const MaterialRow& row) const;
  void showSellPrice();
};

}  // namespace gy
