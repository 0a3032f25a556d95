#include "app/world.hpp"

#include "app/sound.hpp"

#include <cstdlib>

#include "game/register.hpp"
#include "game/upgrades/extention.hpp"
#include "platform/anim/animator.hpp"
#include "platform/core/camera.hpp"
#include "platform/core/screen.hpp"
#include "platform/fx/fx.hpp"
#include "platform/input/input.hpp"
#include "platform/nav/nav.hpp"
#include "platform/paintkit/paintkit.hpp"
#include "platform/physics/physics.hpp"
#include "platform/prefs/prefs_service.hpp"
#include "platform/scenefile/scenefile.hpp"
#include "platform/sdk/sdk.hpp"
#include "platform/ui/ui.hpp"

#ifndef GEARYARD_ASSETS_DIR
// A relative fallback, looked up from the working directory.
#define GEARYARD_ASSETS_DIR "assets"
#endif

namespace gy {

void registerAllTypes(TypeRegistry& types) {
  registerCoreTypes(types);
  registerPhysicsTypes(types);
  registerNavTypes(types);
  registerUiTypes(types);
  registerAnimTypes(types);
  registerFxTypes(types);
  registerPaintTypes(types);
  registerSdkTypes(types);
  registerGameTypes(types);
}

std::filesystem::path defaultSceneFile() {
  // A variable that is set but empty counts as unset; otherwise a value of "data" gives
  // "data/factory.json".
  if (const char* dir = std::getenv("GEARYARD_ASSETS"); dir && *dir)
    return std::filesystem::path(dir) / "factory.json";
  return std::filesystem::path(GEARYARD_ASSETS_DIR) / "factory.json";
}

namespace {

std::unique_ptr<Scene> emptyWorld(prefs::Store& store, glm::vec2 screenSize,
                                  const std::optional<std::filesystem::path>& file,
                                  std::unique_ptr<audio::AudioDevice> sound) {
  auto scene = std::make_unique<Scene>();
  registerAllTypes(scene->types());
  scene->addService<Screen>(screenSize);
  scene->addService<Input>();
  scene->addService<Overlay>(*scene);
  scene->addService<PhysicsWorld>();
  scene->addService<NavWorld>(*scene);
  scene->addService<Animation>();
  scene->addService<AdsSdk, NullAdsSdk>();
  scene->addService<PrefsService>(store);
  addAudio(*scene, file, std::move(sound));
  return scene;
}

}  // namespace

std::unique_ptr<Scene> loadWorld(const std::filesystem::path& file, prefs::Store& store,
                                 glm::vec2 screenSize, std::unique_ptr<audio::AudioDevice> sound) {
  auto scene = emptyWorld(store, screenSize, file, std::move(sound));
  loadSceneFile(*scene, file);
  checkExpansionZones(*scene, file);
  scene->makeLive();
  return scene;
}

std::unique_ptr<Scene> loadWorldText(std::string_view text, std::string_view name,
                                     prefs::Store& store, glm::vec2 screenSize) {
  auto scene = emptyWorld(store, screenSize, std::nullopt, nullptr);
  loadSceneText(*scene, text, name);
  checkExpansionZones(*scene, name);
  scene->makeLive();
  return scene;
}

}  // namespace gy
