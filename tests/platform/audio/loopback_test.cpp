// The OpenAL device through OpenAL Soft's loopback: what the game plays comes back as samples of
// the mix. A tone is heard at the listener; a positional sound is loud near the listener, fainter
// further off and silent out of hearing; a stopped voice is silent.

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "platform/audio/openal/openal_device.hpp"
#include "platform/audio/synth.hpp"

namespace gy::audio {
namespace {

constexpr int kRate = 48000;

double rms(const std::vector<std::int16_t>& s) {
  double sum = 0.0;
  for (std::int16_t v : s)
    sum += double(v) * v;
  return std::sqrt(sum / double(s.size()));
}

struct Loopback {
  std::unique_ptr<OpenAlDevice> device = OpenAlDevice::openLoopback(kRate);
  int tone = -1;
  Loopback() {
    if (!device) return;
    SoundParams p;
    p.frequency = 880.0f;
    p.duration = 2.0f;
    p.attack = p.decay = p.release = 0.0f;
    p.sustain = 1.0f;
    tone = device->upload(render(p), kSampleRate);
  }
  // The mix's loudness over the next tenth of a second.
  double next() {
    std::vector<std::int16_t> out(kRate / 10);
    device->render(out);
    return rms(out);
  }
};

TEST(OpenAlLoopback, PlaysAToneIntoTheMixAndStopsIt) {
  Loopback l;
  ASSERT_TRUE(l.device) << "OpenAL Soft's loopback device (ALC_SOFT_loopback) is missing";
  EXPECT_LT(l.next(), 1.0) << "silent before anything plays";
  l.device->play(0, l.tone, {});
  EXPECT_TRUE(l.device->playing(0));
  EXPECT_GT(l.next(), 4000.0);
  l.device->stop(0);
  l.next();  // the mixer fades a stopped voice out rather than click
  EXPECT_LT(l.next(), 1.0);
}

TEST(OpenAlLoopback, NearIsLouderThanFarAndOutOfHearingIsSilent) {
  Loopback l;
  ASSERT_TRUE(l.device);
  l.device->setListener({.position = {0.0f, 0.0f, 0.0f}});
  double loudness[3];
  const float distances[] = {kFullGainWithin * 0.5f, (kFullGainWithin + kSilentBeyond) * 0.5f,
                             kSilentBeyond * 1.5f};
  for (int i = 0; i < 3; ++i) {
    l.device->play(0, l.tone, {.positional = true, .position = {distances[i], 0.0f, 0.0f}});
    l.next();  // the gain settles
    loudness[i] = l.next();
    l.device->stop(0);
    l.next();
  }
  EXPECT_GT(loudness[0], 2000.0);
  EXPECT_LT(loudness[1], loudness[0] * 0.8);
  EXPECT_GT(loudness[1], loudness[0] * 0.2);
  EXPECT_LT(loudness[2], 1.0);
}

}  // namespace
}  // namespace gy::audio
