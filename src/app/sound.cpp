#include "app/sound.hpp"

#include <iomanip>
#include <ostream>

#include "game/feedback/cues.hpp"
#include "platform/audio/audio.hpp"
#include "platform/audio/openal/openal_device.hpp"
#include "platform/audio/wav.hpp"
#include "platform/core/scene.hpp"
#include "platform/scenefile/scenefile.hpp"
#include "platform/ui/overlay.hpp"

namespace gy {

std::unique_ptr<audio::AudioDevice> speakers() {
  if (auto device = audio::OpenAlDevice::open()) return device;
  return std::make_unique<audio::NullAudioDevice>();
}

void addAudio(Scene& scene, const std::optional<std::filesystem::path>& sceneFile,
              std::unique_ptr<audio::AudioDevice> device) {
  audio::SoundBank bank;
  if (sceneFile) {
    const std::filesystem::path file = audio::soundFileBeside(*sceneFile);
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) {
      try {
        bank = audio::SoundBank::load(file);
      } catch (const audio::SoundFileError& e) {
        throw SceneFileError(e.what());
      }
    }
  }
  if (!device) device = std::make_unique<audio::NullAudioDevice>();
  scene.addService<Audio>(std::move(device), std::move(bank));
  if (Overlay* overlay = scene.findService<Overlay>())
    overlay->setOnClick([&scene](Button&) { cue(scene, Cue::tap); });
}

int writeSoundFiles(const std::filesystem::path& dir, const std::filesystem::path& soundFile,
                    std::ostream& out, std::ostream& err) {
  try {
    const audio::SoundBank bank = audio::SoundBank::load(soundFile);
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
      err << "gearyard: cannot make the folder " << dir.string() << ": " << ec.message() << "\n";
      return 1;
    }
    for (const audio::SoundBank::Sound& s : bank.sounds()) {
      const std::filesystem::path file = dir / (s.name + ".wav");
      audio::writeWav(file, s.samples, audio::kSampleRate);
      out << file.string() << " (" << std::fixed << std::setprecision(2) << s.seconds() << " s"
          << (s.params.loop ? ", a loop" : "") << ")\n";
    }
    return 0;
  } catch (const std::exception& e) {
    err << "gearyard: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace gy
