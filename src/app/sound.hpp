#pragma once
// The game's sound wired into a running game: the sounds beside the scene file, the device they
// play on, and a tap for each button the player clicks.

#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>

#include "platform/audio/device.hpp"

namespace gy {

class Scene;

// The machine's speakers over OpenAL, or the null device where there are none.
std::unique_ptr<audio::AudioDevice> speakers();

// Adds the audio facility to a scene not yet loaded, with the sounds of the file beside
// `sceneFile` (none for a scene given as text, or one whose folder has no sound file: the game
// is then silent). A bad sound file throws SceneFileError naming it. Without a device, the null
// device plays.
void addAudio(Scene& scene, const std::optional<std::filesystem::path>& sceneFile,
              std::unique_ptr<audio::AudioDevice> device);

// `gearyard sounds DIR`: each effect of the game's sound file as DIR/NAME.wav, a line for each
// on `out`. Returns the exit code: 1 when the folder or a file cannot be written.
int writeSoundFiles(const std::filesystem::path& dir, const std::filesystem::path& soundFile,
                    std::ostream& out, std::ostream& err);

}  // namespace gy
