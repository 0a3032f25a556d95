#include "game/guide/guidehint.hpp"

#include "game/carriers/towcar.hpp"
#include "game/player/cameramovement.hpp"
#include "game/player/player.hpp"
#include "game/production/part_kind.hpp"
#include "game/sales/moneyroll.hpp"
#include "game/sales/parkingspot.hpp"
#include "game/state/keys.hpp"
#include "game/state/tutorial_steps.hpp"
#include "platform/core/node.hpp"
#include "platform/core/scene.hpp"
#include "platform/ui/graphic.hpp"

namespace gy {

void guidehint::describe(TypeBuilder<guidehint>& t) {
  t.field("label", &guidehint::label)
      .field("truck", &guidehint::truck)
      .field("hub", &guidehint::hub)
      .field("arrowtext", &guidehint::arrowtext)
      .field("parking", &guidehint::parking)
      .field("lines", &guidehint::lines)
      .field("loading", &guidehint::loading)
      .field("unloading", &guidehint::unloading)
      .field("board", &guidehint::board)
      .field("waitcar", &guidehint::waitcar)
      .field("collect", &guidehint::collect);
}

void guidehint::start() {
  if (const player* h = hub.get()) piles_ = {h->money, h->money1, h->money2};
  if (const towcar* t = truck.get()) lastStack_ = t->heightc;
  if (Text* t = label.get()) t->node().setActive(false);
}

// The truck's stack holds fewer parts of its kind than one car takes: at a station, more are on
// their way, and driving on now would leave the line a part short.
bool guidehint::shortOfACar(const towcar& t) {
  for (const PartKind& kind : partKinds())
    if (t.*kind.carry) return t.heightc < kind.perCar;
  return false;
}

bool guidehint::carParked() const {
  const Node* lot = parking.get();
  if (!lot) return false;
  for (const parkingspot* s : lot->getComponentsInChildren<parkingspot>())
    if (s->spot) return true;
  return false;
}

const std::string* guidehint::line() {
  const towcar* t = truck.get();
  const player* h = hub.get();
  if (!t || !h) return nullptr;
  levelLoader.load(Key::tut, storeOf(*this));
  const int tut = levelLoader.tut;
  if (tut == tutorial::kBoardTruck) return nullptr;  // the first hint says it
  // A showcase, an open panel or a paint job has the screen: nothing to steer for meanwhile.
  if (const cameramovement* rig = cameramovement::onMainCamera(scene()); rig && rig->inmotion)
    return nullptr;

  if (t->arrowshow) {
    const int at = t->arrownum;
    const bool inTruck = h->cardrive && h->car == NodeRef(&t->node());
    // A game resumed on the tour starts on foot (the step-1 hint then says where to go).
    if (at <= tutorial::kGuideStacker && !inTruck)
      return arrowtext && arrowtext->activeSelf() ? nullptr : &board;
    const bool settling = scene().clock().time() - stackChanged_ < kSettle;
    if (settling || (stackGrew_ && shortOfACar(*t))) {
      // The truck is at the station or roller the step-1 hint named: that hint is done.
      setActive(arrowtext, false);
      return stackGrew_ ? &loading : &unloading;
    }
    if (arrowtext && arrowtext->activeSelf()) return nullptr;
    if (at == tutorial::kGuideBoardCar && !h->cardrive && !carParked()) return &waitcar;
    if (at >= 0 && static_cast<std::size_t>(at) < lines.size()) return &lines[std::size_t(at)];
    return nullptr;
  }
  if (tut == tutorial::kSellCar)
    for (NodeRef n : piles_)
      if (const moneyroll* pile = n ? n->getComponent<moneyroll>() : nullptr;
          pile && pile->soldcars > 0)
        return &collect;
  return nullptr;
}

void guidehint::update() {
  if (const towcar* t = truck.get(); t && t->heightc != lastStack_) {
    stackGrew_ = t->heightc > lastStack_;
    lastStack_ = t->heightc;
    stackChanged_ = scene().clock().time();
  }
  Text* text = label.get();
  if (!text) return;
  const std::string* say = line();
  const bool show = say && !say->empty();
  if (show) text->text = *say;
  text->node().setActive(show);
}

}  // namespace gy
