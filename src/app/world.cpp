#include "app/world.hpp"

#include <cstdlib>

#include "game/register.hpp"
#include "platform/anim/animator.hpp"
#include "platform/core/camera.hpp"
#include "platform/core/screen.hpp"
#include "platform/fx/fx.hpp"
#include "platform/input/input.hpp"
#include "platform/physics/physics.hpp"
#include "platform/prefs/prefs_service.hpp"
#include "platform/scenefile/scenefile.hpp"
#include "platform/sdk/sdk.hpp"
#include "platform/ui/overlay.hpp"

#ifndef GEARYARD_ASSETS_DIR
#define GEARYARD_ASSETS_DIR "assets"
#endif

namespace gy {

const TypeRegistry& componentTypes() {
  static const TypeRegistry types = [] {
    TypeRegistry t;
    t.add<Camera>();
    t.add<RigidBody>();
    t.add<Collider>();  // abstract: scripts select by it, scene files cannot create it
    t.add<BoxCollider>();
    t.add<SphereCollider>();
    t.add<CapsuleCollider>();
    t.add<Canvas>();
    t.add<Graphic>();
    t.add<Image>();
    t.add<Text>();
    t.add<Button>();
    t.add<Animator>();
    t.add<Renderer>();
    t.add<SkinnedRenderer>();
    t.add<TrailEmitter>();
    t.add<ParticleEffect>();
    t.add<zembainit>();
    registerGameTypes(t);
    return t;
  }();
  return types;
}

std::filesystem::path defaultSceneFile() {
  if (const char* dir = std::getenv("GEARYARD_ASSETS"); dir && *dir)
    return std::filesystem::path(dir) / "factory.json";
  return std::filesystem::path(GEARYARD_ASSETS_DIR) / "factory.json";
}

std::unique_ptr<Scene> loadWorld(const std::filesystem::path& file, prefs::Store& store,
                                 glm::vec2 screenSize) {
  auto scene = std::make_unique<Scene>();
  // Input first: the overlay reads the frame's pointer in its own beginFrame.
  scene->addService<Screen>(screenSize);
  scene->addService<Input>();
  scene->addService<Overlay>(*scene);
  scene->addService<PhysicsWorld>();
  scene->addService<AdsSdk, NullAdsSdk>();
  scene->addService<PrefsService>(store);
  loadSceneFile(*scene, file, componentTypes());
  scene->makeLive();
  return scene;
}

}  // namespace gy
