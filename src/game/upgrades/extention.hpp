#pragma once
// A paid expansion zone: the character stands in it and money flows in, one step a frame (50, or
// 10 for the vehicle and the tow trucks), until its price is paid; then it opens a new area of the
// factory (shows its `actives`, hides its `deactives`, plays its effect) and hides itself for
// good. What was paid is saved under its kind's key at every step, so leaving keeps it and every
// start of the game reopens a zone paid in full.
//
// The last step may take up to a step more than the player had: the balance is then set to 0,
// whether the money ran out or the player walked away. The paid sum may pass the price
// ("2050/2025"). A kind's key holds one zone's payments, so a scene holds at most one zone of each
// kind (checkExpansionZones).

#include <filesystem>
#include <vector>

#include "game/state/level_loader.hpp"
#include "platform/core/component.hpp"

namespace gy {

class Text;
class ParticleEffect;
class Scene;

class extention : public Component {
  GY_COMPONENT(extention, Component)

 public:
  struct Kind;

  LevelLoader levelLoader;
  int nimtoextend = 0;      // the price
  int whichtoactivate = 0;  // the tutorial step from which the zone shows
  std::vector<NodeRef> actives;
  std::vector<NodeRef> deactives;
  Ref<ParticleEffect> openmap;  // played when the zone opens, if set
  Ref<Text> gotmoney;           // "paid/price"
  int moneynum = 0;             // paid so far
  // The line's own workers the zone brings: opening it raises the saved "hemployees" to this (the
  // heavy line's two, shown by that count), never lowers it. 0: it hires nobody.
  int lineworkers = 0;
  // The kind flags; none set is the main expansion. With several set, the first of heavyextend,
  // vehicle, manager, paint, repair, towcar, towcar1, towcar2 counts.
  bool vehicle = false, manager = false, paint = false, towcar = false, towcar1 = false,
       towcar2 = false, repair = false, heavyextend = false;
  NodeRef player;  // the character paying, remembered as it enters

  void start() override;
  void onTriggerEnter(Collider& other) override;
  void onTriggerExit(Collider& other) override;

  // Starts the pay-in routine of the zone's kind, by its name.
  void costart();
  // Opens the zone.
  void activeon();

  // The pay-in routines, one per kind.
  Routine moneycheck();
  Routine moneycheckheavy();
  Routine moneycheckv();
  Routine moneycheckm();
  Routine moneycheckp();
  Routine moneycheckr();
  Routine moneycheckt();
  Routine moneycheckt1();
  Routine moneycheckt2();

  // The kind this zone's flags make it.
  const Kind& kind() const;
  // The main expansion, the vehicle, ...: for messages.
  const char* kindName() const;

 private:
  Routine payIn(const Kind& kind);
  void showPaid(int paid);
};

// Refuses a scene that holds two expansion zones of one kind (they would overwrite each other's
// payments in the kind's key): throws SceneFileError naming `file` and both nodes.
void checkExpansionZones(const Scene& scene, const std::filesystem::path& file);

}  // namespace gy
