#include "game/player/player.hpp"

#include "game/carriers/towcar.hpp"
#include "game/paint/spraymanager.hpp"
#include "game/player/cameramovement.hpp"
#include "game/sales/moneyroll.hpp"
#include "game/upgrades/extention.hpp"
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

void player::start() {}
void player::update() {}
void player::onTriggerEnter(Collider& /*other*/) {}
void player::onTriggerStay(Collider& /*other*/) {}
void player::onTriggerExit(Collider& /*other*/) {}
Routine player::moneycheck() {
  co_return;
}
void player::tires() {}
void player::chassiss() {}
void player::engines() {}
void player::carbodys() {}
void player::sellcars() {}
void player::offwarning() {}
void player::closemanage() {}
void player::closematerials() {}
void player::closenewmaterials() {}
void player::closeheavymaterialpanel() {}
void player::closepaint() {}
void player::sprayon() {}
cameramovement* player::rig() const {
  return nullptr;
}
void player::showWarning(const std::string& /*picture*/, const char* /*text*/) {}
void player::closePanel(NodeRef /*panel*/) {}

}  // namespace gy
