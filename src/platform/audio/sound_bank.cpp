#include "platform/audio/sound_bank.hpp"

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "platform/json/json_text.hpp"

namespace gy::audio {

namespace {

using nlohmann::json;

constexpr int kMaxDepth = 8;

// An effect's name is also its file's name (gearyard sounds): nothing that could leave the folder.
bool plainName(std::string_view name) {
  if (name.empty() || name.size() > 32) return false;
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
          c == '_'))
      return false;
  return true;
}

class Reader {
 public:
  Reader(std::string_view source) : source_(source) {}

  [[noreturn]] void fail(const std::string& where, const std::string& what) const {
    throw SoundFileError(source_ + ": " + where + ": " + what);
  }

  float number(const std::string& where, const json& v) const {
    if (!v.is_number()) fail(where, std::string("must be a number, not ") + jsonKindName(v));
    return v.get<float>();
  }

  SoundParams params(const std::string& name, const json& set) const {
    const std::string where = "effect " + inQuotes(name);
    if (!set.is_object()) fail(where, std::string("must be an object, not ") + jsonKindName(set));
    SoundParams p;
    struct NumberField {
      const char* key;
      float SoundParams::*member;
    };
    static constexpr NumberField kNumbers[] = {
        {"frequency", &SoundParams::frequency},  {"slideTo", &SoundParams::slideTo},
        {"duration", &SoundParams::duration},    {"attack", &SoundParams::attack},
        {"decay", &SoundParams::decay},          {"sustain", &SoundParams::sustain},
        {"release", &SoundParams::release},      {"noise", &SoundParams::noise},
        {"tremolo", &SoundParams::tremolo},      {"volume", &SoundParams::volume},
        {"noteLength", &SoundParams::noteLength}};
    for (const auto& [key, value] : set.items()) {
      const std::string field = where + ", field " + inQuotes(key);
      bool known = false;
      for (const NumberField& f : kNumbers)
        if (key == f.key) {
          p.*f.member = number(field, value);
          known = true;
        }
      if (known) continue;
      if (key == "wave") {
        const auto wave = value.is_string() ? waveNamed(value.get<std::string>()) : std::nullopt;
        if (!wave)
          fail(field, "must be one of \"sine\", \"square\", \"triangle\", \"saw\", \"noise\"");
        p.wave = *wave;
      } else if (key == "loop") {
        if (!value.is_boolean()) fail(field, "must be true or false");
        p.loop = value.get<bool>();
      } else if (key == "seed") {
        if (!value.is_number_unsigned() || value.get<std::uint64_t>() > 0xffffffffu)
          fail(field, "must be a whole number 0 to 4294967295");
        p.seed = value.get<std::uint32_t>();
      } else if (key == "notes") {
        if (!value.is_array() || value.empty() || value.size() > 256)
          fail(field, "must be a list of 1 to 256 numbers");
        for (const json& n : value)
          p.notes.push_back(number(field, n));
      } else {
        fail(field, "is not a field of a sound");
      }
    }
    if (std::string err = check(p); !err.empty()) fail(where, err);
    return p;
  }

 private:
  std::string source_;
};

}  // namespace

SoundBank SoundBank::parse(std::string_view text, std::string_view sourceName) {
  const Reader reader(sourceName);
  json doc;
  if (auto err = parseJsonText(text, kMaxDepth, /*comments=*/true, doc))
    throw SoundFileError(std::string(sourceName) + ": " + *err);
  if (!doc.is_object()) reader.fail("the file", "must hold an object");
  SoundBank bank;
  for (const auto& [key, value] : doc.items()) {
    if (key == "effects") {
      if (!value.is_object()) reader.fail(inQuotes(key), "must be an object");
      if (value.size() > kMaxSounds) reader.fail(inQuotes(key), "holds more than 256 sounds");
      float total = 0.0f;
      for (const auto& [name, set] : value.items()) {
        if (!plainName(name))
          reader.fail("effect " + inQuotes(name), "a name is 1 to 32 letters, digits, - or _");
        Sound s{name, reader.params(name, set), {}};
        total += lengthOf(s.params);
        if (total > kLongestBank) reader.fail(inQuotes(key), "last more than 120 seconds in all");
        s.samples = render(s.params);
        bank.sounds_.push_back(std::move(s));
      }
    } else if (key == "vibrations") {
      if (!value.is_object()) reader.fail(inQuotes(key), "must be an object");
      for (const auto& [name, ms] : value.items()) {
        if (!ms.is_number_integer() || ms.get<long long>() < 1 ||
            ms.get<long long>() > kLongestVibration)
          reader.fail("vibration " + inQuotes(name), "must be 1 to 1000 milliseconds");
        bank.vibrations_.push_back({name, ms.get<int>()});
      }
    } else {
      reader.fail(inQuotes(key), "is not a part of a sound file (\"effects\", \"vibrations\")");
    }
  }
  return bank;
}

SoundBank SoundBank::load(const std::filesystem::path& file) {
  const std::string name = file.string();
  std::error_code ec;
  const auto status = std::filesystem::status(file, ec);
  if (!std::filesystem::exists(status)) throw SoundFileError(name + ": no such file");
  if (!std::filesystem::is_regular_file(status))
    throw SoundFileError(name + ": is not a regular file, not a sound file");
  if (const auto size = std::filesystem::file_size(file, ec); !ec && size > kMaxSoundFileBytes)
    throw SoundFileError(name + ": is " + std::to_string(size) +
                         " bytes, more than a sound file may be (1 MB)");
  std::ifstream in(file, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in && !in.eof()) throw SoundFileError(name + ": cannot be read");
  return parse(text, name);
}

std::optional<SoundId> SoundBank::find(std::string_view name) const {
  for (std::size_t i = 0; i < sounds_.size(); ++i)
    if (sounds_[i].name == name) return static_cast<SoundId>(i);
  return std::nullopt;
}

int SoundBank::vibration(std::string_view name) const {
  for (const Vibration& v : vibrations_)
    if (v.name == name) return v.milliseconds;
  return 0;
}

std::filesystem::path soundFileBeside(const std::filesystem::path& sceneFile) {
  return sceneFile.parent_path() / "sounds.json";
}

}  // namespace gy::audio
