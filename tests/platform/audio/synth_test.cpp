// Sounds made from parameter sets: the same numbers give the same samples, the envelope and the
// slide shape what they should, the sound file refuses what it cannot play, and a WAV's header
// says what it holds.

#include <cmath>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "platform/audio/sound_bank.hpp"
#include "platform/audio/synth.hpp"
#include "platform/audio/wav.hpp"

namespace gy::audio {
namespace {

const std::string kShippedSounds = std::string(GEARYARD_SOURCE_DIR) + "/assets/sounds.json";

double rms(std::span<const std::int16_t> s) {
  double sum = 0.0;
  for (std::int16_t v : s)
    sum += double(v) * v;
  return s.empty() ? 0.0 : std::sqrt(sum / double(s.size()));
}

// Zero crossings a second: twice the frequency of a plain tone.
double crossingsPerSecond(std::span<const std::int16_t> s, int rate) {
  int n = 0;
  for (std::size_t i = 1; i < s.size(); ++i)
    if ((s[i - 1] < 0) != (s[i] < 0)) ++n;
  return n * double(rate) / double(s.size());
}

// A plain tone at full sustain, no envelope.
SoundParams steady(Wave wave, float hz, float seconds) {
  SoundParams p;
  p.wave = wave;
  p.frequency = hz;
  p.duration = seconds;
  p.attack = p.decay = p.release = 0.0f;
  p.sustain = 1.0f;
  return p;
}

TEST(Synth, EverySetOfTheGameRendersTheSameSamplesTwice) {
  const SoundBank first = SoundBank::load(kShippedSounds);
  const SoundBank second = SoundBank::load(kShippedSounds);
  ASSERT_EQ(first.sounds().size(), second.sounds().size());
  for (std::size_t i = 0; i < first.sounds().size(); ++i) {
    const SoundBank::Sound& a = first.sounds()[i];
    SCOPED_TRACE(a.name);
    EXPECT_EQ(a.samples, second.sounds()[i].samples);
    EXPECT_EQ(a.samples, render(a.params));
    EXPECT_GT(rms(a.samples), 500.0) << "every effect is heard";
  }
}

TEST(Synth, ToneSlideEnvelopeAndNoiseSeed) {
  const SoundParams tone = steady(Wave::Sine, 880.0f, 1.0f);
  const auto pcm = render(tone, 22050);
  ASSERT_EQ(pcm.size(), 22050u);
  EXPECT_NEAR(crossingsPerSecond(pcm, 22050), 1760.0, 4.0);
  EXPECT_NEAR(rms(pcm), 0.5 * 32767 / std::sqrt(2.0), 50.0);

  SoundParams slide = tone;
  slide.slideTo = 1760.0f;
  const auto rising = render(slide, 22050);
  const std::span<const std::int16_t> all(rising);
  EXPECT_LT(crossingsPerSecond(all.first(2205), 22050), crossingsPerSecond(all.last(2205), 22050));

  SoundParams shaped = tone;
  shaped.attack = 0.1f;
  shaped.release = 0.2f;
  const auto enveloped = render(shaped, 22050);
  EXPECT_EQ(enveloped.front(), 0) << "the attack starts from silence";
  EXPECT_LT(std::abs(enveloped.back()), 200) << "the release ends in silence";

  SoundParams hiss = steady(Wave::Noise, 440.0f, 0.2f);
  hiss.seed = 5;
  SoundParams other = hiss;
  other.seed = 6;
  EXPECT_NE(render(hiss), render(other));
}

TEST(Synth, ATuneHasItsNotesOneAfterAnother) {
  SoundParams tune = steady(Wave::Square, 440.0f, 1.0f);
  tune.notes = {0.0f, 12.0f};
  tune.noteLength = 0.5f;
  const auto pcm = render(tune, 22050);
  ASSERT_EQ(pcm.size(), 22050u);
  const std::span<const std::int16_t> all(pcm);
  EXPECT_NEAR(crossingsPerSecond(all.first(11025), 22050), 880.0, 8.0);
  EXPECT_NEAR(crossingsPerSecond(all.last(11025), 22050), 1760.0, 8.0);
}

TEST(SoundFile, RefusesWhatItCannotPlayNamingTheSetAndTheField) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {R"({"effects": {"coin": {"volume": 2}}})", "effect \"coin\": volume must be 0 to 1"},
      {R"({"effects": {"coin": {"duration": 600}}})", "duration must be 0.001 to 10 seconds"},
      {R"({"effects": {"coin": {"frequency": "high"}}})", "field \"frequency\": must be a number"},
      {R"({"effects": {"coin": {"wave": "organ"}}})", "field \"wave\": must be one of"},
      {R"({"effects": {"coin": {"loud": true}}})", "field \"loud\": is not a field of a sound"},
      {R"({"effects": {"coin": {"notes": []}}})", "field \"notes\": must be a list of 1 to 256"},
      {R"({"effects": {"coin": {"notes": [0], "noteLength": 9}, "x": {"notes": [0, 0], "noteLength": 9}}})",
       "the tune must last at most 10 seconds"},
      {R"({"effects": {"../coin": {}}})", "a name is 1 to 32 letters"},
      {R"({"effects": {"a": {"duration": 10}, "b": {"duration": 10}, "c": {"duration": 10},
                       "d": {"duration": 10}, "e": {"duration": 10}, "f": {"duration": 10},
                       "g": {"duration": 10}, "h": {"duration": 10}, "i": {"duration": 10},
                       "j": {"duration": 10}, "k": {"duration": 10}, "l": {"duration": 10},
                       "m": {"duration": 1}}})",
       "\"effects\": last more than 120 seconds in all"},
      {R"({"effects": {"coin": {}, "coin": {}}})", "appears twice"},
      {R"({"vibrations": {"pickup": 5000}})", "vibration \"pickup\": must be 1 to 1000"},
      {R"({"sounds": {}})", "is not a part of a sound file"},
      {R"([1, 2])", "must hold an object"},
      {R"({"effects": )", "bad JSON"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      SoundBank::parse(c.text, "s.json");
      ADD_FAILURE() << "accepted";
    } catch (const SoundFileError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
      EXPECT_EQ(std::string(e.what()).rfind("s.json: ", 0), 0u) << e.what();
    }
  }
}

TEST(SoundFile, FindsSoundsAndVibrationsByName) {
  const SoundBank bank = SoundBank::parse(
      R"({"effects": {"tap": {"duration": 0.05}}, "vibrations": {"purchase": 60}})", "s.json");
  ASSERT_TRUE(bank.find("tap"));
  EXPECT_EQ(bank.sound(*bank.find("tap")).samples.size(),
            std::size_t(std::lround(0.05 * kSampleRate)));
  EXPECT_FALSE(bank.find("coin"));
  EXPECT_EQ(bank.vibration("purchase"), 60);
  EXPECT_EQ(bank.vibration("tap"), 0);
  EXPECT_THROW(SoundBank::load("/nonexistent/sounds.json"), SoundFileError);
  EXPECT_THROW(SoundBank::load("/tmp"), SoundFileError);
}

TEST(Wav, HeaderAndSamplesLittleEndian) {
  const std::int16_t samples[] = {1, -2, 32767};
  const std::string wav = wavBytes(samples, 22050);
  ASSERT_EQ(wav.size(), 44u + 6u);
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(wav.substr(36, 4), "data");
  auto u32 = [&](std::size_t at) {
    std::uint32_t v = 0;
    std::memcpy(&v, wav.data() + at, 4);
    return v;
  };
  EXPECT_EQ(u32(4), 36u + 6u);
  EXPECT_EQ(u32(24), 22050u);
  EXPECT_EQ(u32(40), 6u);
  std::int16_t back[3];
  std::memcpy(back, wav.data() + 44, 6);
  EXPECT_EQ(back[1], -2);
  EXPECT_EQ(back[2], 32767);
}

}  // namespace
}  // namespace gy::audio
