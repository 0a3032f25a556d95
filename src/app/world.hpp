#pragma once
// Assembling a running game: the scene with the engine's facilities, loaded from a scene file.

#include <filesystem>
#include <memory>
#include <string_view>

#include <glm/glm.hpp>

#include "platform/audio/device.hpp"
#include "platform/core/reflect.hpp"
#include "platform/core/scene.hpp"
#include "platform/prefs/store.hpp"

namespace gy {

// Every component class a scene file may name: the engine's and the game's.
void registerAllTypes(TypeRegistry& types);

// The game's own scene file, found beside the program's sources or install.
std::filesystem::path defaultSceneFile();

// A scene with input, overlay, physics, the SDK seam, the store and the sound (the sound file
// beside `file`, played on `sound`, the null device when none is given), loaded from `file` and
// made live. Throws SceneFileError when the file is bad; nothing of a bad file runs.
std::unique_ptr<Scene> loadWorld(const std::filesystem::path& file, prefs::Store& store,
                                 glm::vec2 screenSize,
                                 std::unique_ptr<audio::AudioDevice> sound = nullptr);
// The same from scene text, as if read from a file named `name` (with no sounds).
std::unique_ptr<Scene> loadWorldText(std::string_view text, std::string_view name,
                                     prefs::Store& store, glm::vec2 screenSize);

}  // namespace gy
