#include "game/paint/spraymanager.hpp"

#include "game/feedback/cues.hpp"
#include "game/paint/checkcounter.hpp"
#include "game/player/cameramovement.hpp"
#include "game/state/economy.hpp"
#include "platform/core/math.hpp"
#include "platform/core/node.hpp"
#include "platform/core/scene.hpp"
#include "platform/fx/particles.hpp"
#include "platform/fx/renderer.hpp"
#include "platform/paintkit/mesh_collider.hpp"
#include "platform/paintkit/paint_surface.hpp"

namespace gy {

void spraymanager::describe(TypeBuilder<spraymanager>& t) {
  t.field("points", &spraymanager::points)
      .field("cars", &spraymanager::cars)
      .field("lastpoints", &spraymanager::lastpoints)
      .field("roll", &spraymanager::roll)
      .field("rotateon", &spraymanager::rotateon)
      .field("finished", &spraymanager::finished)
      .field("selected", &spraymanager::selected)
      .field("gopoint", &spraymanager::gopoint)
      .field("spray", &spraymanager::spray)
      .field("money", &spraymanager::money)
      .field("frot", &spraymanager::frot)
      .op("startroll", &spraymanager::startroll)
      .op("givemoney", &spraymanager::givemoney);
}

namespace {

constexpr int kDrawFrom = 3;         // the first three cars are drawn from
constexpr float kSpeed = 5.0f;       // units a second along the paths, and the turn's factor
constexpr float kBoothTurn = 30.0f;  // degrees a second in the booth

}  // namespace

// [SECTION] A job

void spraymanager::startroll() {
  if (busy()) return;  // the button pressed while a job runs
  // The cars that can roll: under a shown parent.
  std::vector<Node*> drawable;
  for (std::size_t k = 0; k < cars.size() && k < kDrawFrom; ++k)
    if (Node* car = cars[k].get(); car && car->parent() && car->parent()->activeInHierarchy())
      drawable.push_back(car);
  if (drawable.empty()) return;
  Node& car = *drawable[static_cast<std::size_t>(
      scene().random().range(0, static_cast<int>(drawable.size())))];
  selected = car.handle();
  prime(car);
  car.setActive(true);
  frot = car.localRotation();
  gopoint = 0;
  roll = true;
  if (cameramovement* rig = cameramovement::onMainCamera(scene())) rig->gopaint();
}

// A car painted in an earlier job has its finished material, its collider and watcher off: it
// gets its unpainted look and a fresh base coat, and its collider and watcher back.
void spraymanager::prime(Node& car) {
  for (PaintSurface* surface : car.getComponentsInChildren<PaintSurface>(true)) {
    if (Renderer* r = surface->node().getComponent<Renderer>()) r->material = surface->material;
    if (surface->started()) surface->reset();
  }
  for (MeshCollider* collider : car.getComponentsInChildren<MeshCollider>(true))
    collider->setEnabled(true);
  for (checkcounter* watcher : car.getComponentsInChildren<checkcounter>(true))
    watcher->setEnabled(true);
}

void spraymanager::givemoney() {
  if (ParticleEffect* effect = money.get()) effect->play();
  cue(*this, Cue::paintdone);
  levelLoader.Loadmoney(storeOf(*this));
  levelLoader.money =
      saturatedInt(static_cast<long long>(levelLoader.money) + economy::kPaintJobPays);
  levelLoader.Savemoney(storeOf(*this));
}

// [SECTION] Each frame

void spraymanager::update() {
  Node* car = selected.get();
  if (!car) return;  // nothing on the line: the moves skip
  if (roll && follow(*car, points)) {
    roll = false;
    rotateon = true;
    setActive(spray, true);
    gopoint = 0;
  }
  if (rotateon) {
    const float dt = scene().clock().deltaTime();
    car->setLocalRotation(car->localRotation() *
                          glm::angleAxis(glm::radians(kBoothTurn * dt), kWorldUp));
  }
  if (finished && follow(*car, lastpoints)) endJob(*car);
}

bool spraymanager::follow(Node& car, const std::vector<NodeRef>& path) {
  if (path.empty()) return true;
  const int last = static_cast<int>(path.size()) - 1;
  gopoint = std::clamp(gopoint, 0, last);
  const Node* point = path[static_cast<std::size_t>(gopoint)].get();
  const glm::vec3 target = point ? point->position() : car.position();  // a lost point: skipped
  const float dt = scene().clock().deltaTime();
  car.setPosition(moveTowards(car.position(), target, kSpeed * dt));
  if (!vecEqual(car.position(), target)) {
    car.setRotation(
        slerpClamped(car.rotation(), lookRotation(target - car.position(), kWorldUp), kSpeed * dt));
    return false;
  }
  if (gopoint < last) {
    ++gopoint;
    return false;
  }
  return true;
}

void spraymanager::endJob(Node& car) {
  finished = false;
  gopoint = 0;
  car.setActive(false);
  car.setLocalRotation(frot);
  selected = {};
  if (cameramovement* rig = cameramovement::onMainCamera(scene())) rig->gopaintoff();
}

}  // namespace gy
