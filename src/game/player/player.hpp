#pragma once
// The hub on the player character through which the character meets the factory: the money and
// panel zones it walks into, the collection of the money piles, the on-screen money counter, the
// production warnings the main conveyor asks for, the paint button's recharge and the stream of
// bills that flies into an expansion zone while the player pays. The vehicles set and read its
// boarding fields.

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "game/state/level_loader.hpp"
#include "platform/core/component.hpp"

namespace gy {

class Image;
class Text;
class Button;
class spraymanager;
class towcar;
class extention;
class moneyroll;
class cameramovement;

class player : public Component {
  GY_COMPONENT(player, Component)

 public:
  LevelLoader levelLoader;
  bool cardrive = false;          // the character sits in a vehicle (set by the vehicles)
  bool wholecard = false;         // the vehicle is a finished car
  bool carry = false;             // vehicles refuse boarding while set
  NodeRef car;                    // the vehicle the character boarded
  NodeRef warning;                // the warning banner: an image with a text label below it
  NodeRef money, money1, money2;  // the three money piles, each with a moneyroll
  int moneynum = 0;               // the value the counter shows
  Ref<Text> moneycounter;
  NodeRef managepanel, materialpanel, newmaterialpanel, heavymaterialpanel, paintpanel;
  NodeRef materialstep;  // tutorial hint shown when the tutorial moves from step 3 to 4
  Ref<gy::spraymanager> spraymanager;
  Ref<gy::towcar> towcar;                  // the truck whose guide arrow follows the character
  Ref<Image> painttimer;                   // the paint button's recharge ring
  std::string paintactive, paintdeactive;  // the paint button's pictures: ready, recharging
  Ref<Button> paintbut;
  Ref<gy::extention> extention;  // shown when the tutorial moves from step 5 to 6
  std::string warn, carb;        // the banner's pictures: a shortage, "SELL CARS!"
  bool running = false;          // the money counter routine is counting
  float time = 0.0f;             // game time at which the bill stream started
  bool gomoney = false;          // the bill stream runs
  NodeRef gomonpos;              // where the bills fly to
  std::vector<NodeRef> moneybills;
  glm::vec3 fpos{0.0f};  // the bills' local start position
  std::vector<NodeRef> extentions;

  void start() override;
  void update() override;
  void onTriggerEnter(Collider& other) override;
  void onTriggerStay(Collider& other) override;
  void onTriggerExit(Collider& other) override;

  Routine moneycheck();

  // The warnings, called each frame by the main conveyor, and what the shortages' banners say
  // (each part kind's row names its own).
  static constexpr const char* kTireShortage = "TIRE SHORTAGE!";
  static constexpr const char* kGearShortage = "GEAR SHORTAGE!";
  static constexpr const char* kEngineShortage = "ENGINE SHORTAGE!";
  static constexpr const char* kCarBodyShortage = "CAR BODY SHORTAGE!";
  void tires();
  void chassiss();
  void engines();
  void carbodys();
  void sellcars();
  void offwarning();

  // The panels' close buttons and the paint button.
  void closemanage();
  void closematerials();
  void closenewmaterials();
  void closeheavymaterialpanel();
  void closepaint();
  void sprayon();

 private:
  cameramovement* rig() const;
  void showWarning(const std::string& picture, const char* text);
  void closePanel(NodeRef panel);
};

}  // namespace gy
