#include "game/player/player.hpp"

#include <algorithm>
#include <climits>
#include <string>

#include "game/carriers/towcar.hpp"
#include "game/feedback/cues.hpp"
#include "game/paint/spraymanager.hpp"
#include "game/player/cameramovement.hpp"
#include "game/sales/moneyroll.hpp"
#include "game/state/economy.hpp"
#include "game/state/tutorial_steps.hpp"
#include "game/upgrades/extention.hpp"
#include "platform/core/math.hpp"
#include "platform/core/scene.hpp"
#include "platform/fx/particles.hpp"
#include "platform/physics/collider.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/graphic.hpp"

namespace gy {

void player::describe(TypeBuilder<player>& t) {
  t.field("cardrive", &player::cardrive)
      .field("wholecard", &player::wholecard)
      .field("carry", &player::carry)
      .field("car", &player::car)
      .field("warning", &player::warning)
      .field("money", &player::money)
      .field("money1", &player::money1)
      .field("money2", &player::money2)
      .field("moneynum", &player::moneynum)
      .field("moneycounter", &player::moneycounter)
      .field("managepanel", &player::managepanel)
      .field("materialpanel", &player::materialpanel)
      .field("newmaterialpanel", &player::newmaterialpanel)
      .field("heavymaterialpanel", &player::heavymaterialpanel)
      .field("paintpanel", &player::paintpanel)
      .field("materialstep", &player::materialstep)
      .field("spraymanager", &player::spraymanager)
      .field("towcar", &player::towcar)
      .field("painttimer", &player::painttimer)
      .field("paintactive", &player::paintactive)
      .field("paintdeactive", &player::paintdeactive)
      .field("paintbut", &player::paintbut)
      .field("extention", &player::extention)
      .field("warn", &player::warn)
      .field("carb", &player::carb)
      .field("running", &player::running)
      .field("time", &player::time)
      .field("gomoney", &player::gomoney)
      .field("gomonpos", &player::gomonpos)
      .field("moneybills", &player::moneybills)
      .field("fpos", &player::fpos)
      .field("extentions", &player::extentions)
      .routine("moneycheck", &player::moneycheck)
      .op("tires", &player::tires)
      .op("chassiss", &player::chassiss)
      .op("engines", &player::engines)
      .op("carbodys", &player::carbodys)
      .op("sellcars", &player::sellcars)
      .op("offwarning", &player::offwarning)
      .op("closemanage", &player::closemanage)
      .op("closematerials", &player::closematerials)
      .op("closenewmaterials", &player::closenewmaterials)
      .op("closeheavymaterialpanel", &player::closeheavymaterialpanel)
      .op("closepaint", &player::closepaint)
      .op("sprayon", &player::sprayon);
}

namespace {

constexpr float kBillSpeed = 10.0f;      // units per second
constexpr float kBillGap = 0.4f;         // seconds between two bills leaving
constexpr float kPaintRecharge = 0.01f;  // fill per second: a full recharge takes 100 s
constexpr int kCounterStep = 50;         // the counter rolls by this much a frame

void setPicture(Node* n, const std::string& picture) {
  if (!n) return;
  if (Image* image = n->getComponent<Image>()) image->picture = picture;
}

// Null for an unset reference and for a node that has no pile, so one test covers both.
moneyroll* pileOf(NodeRef n) {
  return n ? n->getComponent<moneyroll>() : nullptr;
}

}  // namespace

void player::start() {
  levelLoader.Loadmoney(storeOf(*this));
  moneynum = levelLoader.money;
  if (Text* counter = moneycounter.get()) counter->text = std::to_string(moneynum);
  startRoutine(moneycheck());
  if (!moneybills.empty() && moneybills[0]) fpos = moneybills[0]->localPosition();
}

void player::update() {
  const float dt = scene().clock().deltaTime();
  if (Image* timer = painttimer.get()) {
    timer->setFillAmount(timer->fillAmount() + dt * kPaintRecharge);
    if (timer->fillAmount() >= 1.0f)
      setPicture(paintbut ? &paintbut->node() : nullptr, paintactive);
  }

  levelLoader.Loadmoney(storeOf(*this));
  if (moneynum != levelLoader.money && !running) startRoutine(moneycheck());

  if (gomoney) {
    // The bills leave one after another, kBillGap apart, and loop until the zone stops them.
    const double t = scene().clock().time() - static_cast<double>(time);
    const Node* target = gomonpos.get();
    for (std::size_t i = 0; i < moneybills.size() && i < 5; ++i) {
      Node* bill = moneybills[i].get();
      if (!bill || !target || (i > 0 && !(t > kBillGap * static_cast<double>(i)))) continue;
      bill->setActive(true);
      const glm::vec3 p = moveTowards(bill->position(), target->position(), kBillSpeed * dt);
      bill->setPosition(p);
      if (vecEqual(p, target->position())) bill->setLocalPosition(fpos);
    }
  }
}

// The counter shows the value before each step, so it rolls by 50 a frame and lands on the exact
// balance one frame after the last step.
Routine player::moneycheck() {
  levelLoader.Loadmoney(storeOf(*this));
  auto show = [this] {
    if (Text* counter = moneycounter.get()) counter->text = std::to_string(moneynum);
  };
  for (;;) {
    if (moneynum == levelLoader.money) {
      levelLoader.Loadmoney(storeOf(*this));
      show();
      running = false;
      co_return;
    }
    running = true;
    levelLoader.Loadmoney(storeOf(*this));
    const long long gap = static_cast<long long>(levelLoader.money) - moneynum;
    show();
    if (gap < kCounterStep && gap > -kCounterStep)
      moneynum = levelLoader.money;
    else if (gap > 0)
      moneynum += kCounterStep;
    else
      moneynum -= kCounterStep;
    co_await nextFrame();
  }
}

void player::onTriggerEnter(Collider& other) {
  const std::string& tag = other.node().tag();
  if (tag == "getmoney") {
    for (NodeRef pileNode : {money, money1, money2}) {
      moneyroll* pile = pileOf(pileNode);
      if (!pile || pile->soldcars < 1) continue;
      if (auto* effect = other.node().getComponentInChildren<ParticleEffect>()) effect->play();
      levelLoader.load(Key::tut, storeOf(*this));
      levelLoader.Loadmoney(storeOf(*this));
      // One pile advances the tutorial by one step at most; the balance tested is the one
      // before this visit's collection.
      int& tut = levelLoader.tut;
      if (tut == tutorial::kPaint && levelLoader.money >= tutorial::kPaintFrom) {
        if (cameramovement* r = rig()) r->painter();
        ++tut;
        levelLoader.save(Key::tut, storeOf(*this));
        if (extention) extention->node().setActive(true);
      }
      if (tut == tutorial::kManagers && levelLoader.money >= tutorial::kManagersFrom) {
        if (cameramovement* r = rig()) r->managers();
        ++tut;
        levelLoader.save(Key::tut, storeOf(*this));
      }
      if (tut == tutorial::kSellCar) {
        if (cameramovement* r = rig()) r->materials();
        ++tut;
        levelLoader.save(Key::tut, storeOf(*this));
        setActive(materialstep, true);
        for (NodeRef n : extentions)
          setActive(n, true);
      }
    }
  }
  const struct {
    const char* tag;
    NodeRef panel;
  } panels[] = {{"manage", managepanel},
                {"materials", materialpanel},
                {"newmaterials", newmaterialpanel},
                {"painting", paintpanel},
                {"heavymaterial", heavymaterialpanel}};
  for (const auto& p : panels)
    if (tag == p.tag) {
      setActive(p.panel, true);
      if (cameramovement* r = rig()) r->inmotion = true;  // the joystick stops
    }
}

// Any money zone collects every pile that holds sold cars; the material bonus is paid once per
// pile and collection. The formula line's level pays 30 a level as the materials panel's sell
// price promises (the heavy line's level enters neither).
void player::onTriggerStay(Collider& other) {
  if (other.node().tag() != "getmoney") return;
  for (NodeRef pileNode : {money, money1, money2}) {
    moneyroll* pile = pileOf(pileNode);
    if (!pile || pile->soldcars <= 0) continue;
    pile->counto = true;
    levelLoader.Loadmoney(storeOf(*this));
    for (const economy::MaterialBonus& b : economy::kMaterialBonus)
      levelLoader.load(b.key, storeOf(*this));
    const long long sum = static_cast<long long>(levelLoader.money) +
                          static_cast<long long>(pile->soldcars) * economy::kCarPrice +
                          economy::materialBonus(levelLoader);
    levelLoader.money = saturatedInt(sum);
    levelLoader.Savemoney(storeOf(*this));
    pile->soldcars = 0;
    vibrate(*this, Cue::collect);
  }
}

void player::onTriggerExit(Collider& other) {
  const std::string& tag = other.node().tag();
  if (tag == "manage") setActive(managepanel, false);
  if (tag == "materials") setActive(materialpanel, false);
  if (tag == "painting") setActive(paintpanel, false);
}

void player::showWarning(const std::string& picture, const char* text) {
  Node* banner = warning.get();
  if (!banner) return;
  if (!banner->activeSelf() && picture == warn) cue(*this, Cue::shortage);
  banner->setActive(true);
  setPicture(banner, picture);
  if (Text* label = banner->getComponentInChildren<Text>(true)) label->text = text;
}

void player::tires() {
  showWarning(warn, kTireShortage);
}
void player::chassiss() {
  showWarning(warn, kGearShortage);
}
void player::engines() {
  showWarning(warn, kEngineShortage);
}
void player::carbodys() {
  showWarning(warn, kCarBodyShortage);
}
void player::sellcars() {
  showWarning(carb, "SELL CARS!");
}
void player::offwarning() {
  setActive(warning, false);
}

// Clearing `inmotion` gives the joystick back and lets the camera follow again, so the close
// buttons must come through here and not just hide the panel.
void player::closePanel(NodeRef panel) {
  setActive(panel, false);
  if (cameramovement* r = rig()) r->inmotion = false;
}

void player::closemanage() {
  closePanel(managepanel);
}
void player::closematerials() {
  closePanel(materialpanel);
}
void player::closenewmaterials() {
  closePanel(newmaterialpanel);
}
void player::closeheavymaterialpanel() {
  closePanel(heavymaterialpanel);
}
void player::closepaint() {
  closePanel(paintpanel);
}

void player::sprayon() {
  Image* timer = painttimer.get();
  if (!timer || timer->fillAmount() < 1.0f) return;
  // Tested before the fill is emptied: startroll would refuse the job as well, but by then the
  // charge would be spent.
  if (spraymanager && spraymanager->busy()) return;  // a job runs: the charge is kept
  timer->setFillAmount(0.0f);
  setPicture(paintbut ? &paintbut->node() : nullptr, paintdeactive);
  // Hidden directly and not through closePanel, which would release the camera and joystick just
  // as the job takes them. When a car is drawn, startroll has the rig hold `inmotion` until the
  // car is out.
  setActive(paintpanel, false);
  if (spraymanager) spraymanager->startroll();
}

// The camera rig on the main camera.
cameramovement* player::rig() const {
  return cameramovement::onMainCamera(scene());
}

}  // namespace gy
