// The Animator's states and clips to and from the scene file's JSON (the format is described in
// animator.hpp). Every mistake reads as where it is and what is wrong:
//   state 1 ("roll"): transition 0: "to" expects a string, got a number

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include <nlohmann/json.hpp>

#include "platform/anim/animator.hpp"
#include "platform/core/math.hpp"
#include "platform/json/json_text.hpp"

namespace gy {

using nlohmann::json;

namespace {

// Thrown by the reading helpers below and caught in the two set functions, which hand its message
// back as their error. A mistake at any depth thus ends the whole read at once, and the helpers
// can return plain values.
struct BadData {
  std::string message;
};

[[noreturn]] void bad(std::string message) {
  throw BadData{std::move(message)};
}

// "what" is the object's place for messages: `state 1 ("roll")`.
void onlyKeys(const json& j, const std::string& what, std::initializer_list<const char*> keys) {
  // Tested first because the lookups that follow in the callers need an object.
  if (!j.is_object()) bad(what + ": expects an object, got " + jsonKindName(j));
  for (const auto& item : j.items()) {
    const std::string& key = item.key();
    // A misspelt key such as "trigge" is refused with the list of known keys, since the readers
    // would otherwise take it for a missing optional key and carry on with the default.
    if (std::none_of(keys.begin(), keys.end(), [&](const char* k) { return key == k; })) {
      std::string known;
      for (const char* k : keys)
        known += (known.empty() ? "" : ", ") + std::string(k);
      bad(what + ": no key " + inQuotes(key) + " (the keys are " + known + ")");
    }
  }
}

// An optional key that is absent gives the same empty string as one written as "", and callers
// take both for none. A required key must be present and non-empty.
std::string readString(const json& j, const std::string& what, const char* key, bool required) {
  if (!j.contains(key)) {
    if (required) bad(what + ": needs " + inQuotes(key));
    return {};
  }
  const json& v = j[key];
  if (!v.is_string())
    bad(what + ": " + inQuotes(key) + " expects a string, got " + jsonKindName(v));
  std::string s = v.get<std::string>();
  if (required && s.empty()) bad(what + ": " + inQuotes(key) + " is empty");
  return s;
}

bool readBool(const json& j, const std::string& what, const char* key) {
  if (!j.contains(key)) return false;
  if (!j[key].is_boolean())
    bad(what + ": " + inQuotes(key) + " expects true or false, got " + jsonKindName(j[key]));
  return j[key].get<bool>();
}

float readNumber(const json& j, const std::string& what, const char* key) {
  if (!j.contains(key)) bad(what + ": needs " + inQuotes(key));
  const json& v = j[key];
  if (!v.is_number())
    bad(what + ": " + inQuotes(key) + " expects a number, got " + jsonKindName(v));
  // Compared as a double, before narrowing to float can round it.
  if (std::abs(v.get<double>()) > kMaxWorldValue)
    bad(what + ": " + inQuotes(key) + " is beyond " + std::to_string(kMaxWorldValue));
  return v.get<float>();
}

// The caller must have tested that the key is there: the const `j[key]` has no defined result for
// a missing one.
glm::vec3 readVec3(const json& j, const std::string& what, const char* key) {
  const json& v = j[key];
  if (!v.is_array() || v.size() != 3) bad(what + ": " + inQuotes(key) + " expects [x, y, z]");
  glm::vec3 out;
  for (int i = 0; i < 3; ++i) {
    if (!v[static_cast<std::size_t>(i)].is_number())
      bad(what + ": " + inQuotes(key) + " expects [x, y, z] of numbers");
    const double d = v[static_cast<std::size_t>(i)].get<double>();
    if (std::abs(d) > kMaxWorldValue)
      bad(what + ": " + inQuotes(key) + " is beyond " + std::to_string(kMaxWorldValue));
    out[i] = static_cast<float>(d);
  }
  return out;
}

const json& readArray(const json& j, const std::string& what, const char* key) {
  // Static because the function returns a reference: a missing array still needs an object that
  // outlives the call.
  static const json empty = json::array();
  if (!j.contains(key)) return empty;
  if (!j[key].is_array())
    bad(what + ": " + inQuotes(key) + " expects an array, got " + jsonKindName(j[key]));
  return j[key];
}

// Runs before the object is checked, so it tests what it touches: a non-object, or one with a
// missing or non-string name, gives just `state 1`.
std::string place(const char* kind, std::size_t i, const json& j) {
  std::string s = std::string(kind) + " " + std::to_string(i);
  if (j.is_object() && j.contains("name") && j["name"].is_string())
    s += " (" + inQuotes(j["name"].get<std::string>()) + ")";
  return s;
}

// The result refers to `storage`, which the caller keeps alive while it reads. With exceptions
// off, the library marks a failed parse as discarded; empty text ends there too, as "bad JSON", so
// a list without entries has to be written `[]`.
const json& parsed(const Value& v, json& storage) {
  const JsonText* text = v.as<JsonText>();
  if (!text) bad(*mismatch(ValueKind::Json, v));
  storage = json::parse(text->text, nullptr, /*allow_exceptions=*/false);
  if (storage.is_discarded()) bad("bad JSON");
  if (!storage.is_array()) bad("expects an array, got " + std::string(jsonKindName(storage)));
  return storage;
}

AnimTransition readTransition(const json& j, const std::string& what) {
  onlyKeys(j, what, {"to", "when", "unless", "trigger", "atEnd"});
  AnimTransition t;
  t.to = readString(j, what, "to", true);
  t.when = readString(j, what, "when", false);
  t.unless = readString(j, what, "unless", false);
  t.trigger = readString(j, what, "trigger", false);
  t.atEnd = readBool(j, what, "atEnd");
  // A transition without a condition would have nothing to wait for. `"atEnd": false` or `"when":
  // ""` alone count as no condition here.
  if (t.when.empty() && t.unless.empty() && t.trigger.empty() && !t.atEnd)
    bad(what + ": needs a condition (\"when\", \"unless\", \"trigger\" or \"atEnd\")");
  return t;
}

// The order of the list is kept, as the first state is the starting one. A transition's target is
// not looked up here, since it may name a state further down, as "idle" does with "roll" in the
// format's example.
AnimStates readStates(const json& list) {
  AnimStates out;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const json& j = list[i];
    const std::string what = place("state", i, j);
    onlyKeys(j, what, {"name", "clip", "loop", "go"});
    AnimState s;
    s.name = readString(j, what, "name", true);
    s.clip = readString(j, what, "clip", true);
    s.loop = readBool(j, what, "loop");
    const json& go = readArray(j, what, "go");
    for (std::size_t k = 0; k < go.size(); ++k)
      s.go.push_back(readTransition(go[k], what + ": transition " + std::to_string(k)));
    for (const AnimState& earlier : out)
      if (earlier.name == s.name) bad(what + ": another state is named " + inQuotes(s.name));
    out.push_back(std::move(s));
  }
  return out;
}

AnimTrack readTrack(const json& j, const std::string& what, float duration) {
  onlyKeys(j, what, {"path", "keys"});
  AnimTrack t;
  t.path = readString(j, what, "path", true);
  const json& keys = readArray(j, what, "keys");
  if (keys.empty()) bad(what + ": needs \"keys\"");
  for (std::size_t k = 0; k < keys.size(); ++k) {
    const std::string at = what + ": key " + std::to_string(k);
    onlyKeys(keys[k], at, {"time", "position", "rotation"});
    AnimKey key;
    key.time = readNumber(keys[k], at, "time");
    // Time and duration went through the same narrowing to float, so a key at 1.2 in a clip of 1.2
    // compares equal and is accepted.
    if (key.time < 0.0f || key.time > duration)
      bad(at + ": \"time\" " + json(key.time).dump() + " is outside the clip (0 to " +
          json(duration).dump() + ")");
    // Equal times pass: 0, 0.6, 0.6 is in order, while 0, 0.6, 0.4 fails at key 2.
    if (!t.keys.empty() && key.time < t.keys.back().time) bad(at + ": keys go in time order");
    if (keys[k].contains("position")) key.position = readVec3(keys[k], at, "position");
    if (keys[k].contains("rotation")) key.rotation = eulerToQuat(readVec3(keys[k], at, "rotation"));
    if (!key.position && !key.rotation) bad(at + ": needs a \"position\" or a \"rotation\"");
    t.keys.push_back(key);
  }
  return t;
}

AnimClips readClips(const json& list) {
  AnimClips out;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const json& j = list[i];
    const std::string what = place("clip", i, j);
    onlyKeys(j, what, {"name", "duration", "tracks", "events"});
    AnimClip c;
    c.name = readString(j, what, "name", true);
    // Read ahead of the tracks and events, whose times are checked against it.
    c.duration = readNumber(j, what, "duration");
    if (c.duration < kMinClipDuration)
      bad(what + ": \"duration\" is below " + json(kMinClipDuration).dump() + " s");
    const json& tracks = readArray(j, what, "tracks");
    for (std::size_t k = 0; k < tracks.size(); ++k)
      c.tracks.push_back(readTrack(tracks[k], what + ": track " + std::to_string(k), c.duration));
    const json& events = readArray(j, what, "events");
    for (std::size_t k = 0; k < events.size(); ++k) {
      const std::string at = what + ": event " + std::to_string(k);
      onlyKeys(events[k], at, {"time", "call"});
      AnimEvent e;
      e.time = readNumber(events[k], at, "time");
      // Both ends are allowed: in a clip of 1.2 s, events at 0 and 1.2 pass and one at 1.3 does
      // not.
      if (e.time < 0.0f || e.time > c.duration)
        bad(at + ": \"time\" " + json(e.time).dump() + " is outside the clip (0 to " +
            json(c.duration).dump() + ")");
      e.call = readString(events[k], at, "call", true);
      c.events.push_back(std::move(e));
    }
    // Equal times keep the file's order.
    std::stable_sort(c.events.begin(), c.events.end(),
                     [](const AnimEvent& a, const AnimEvent& b) { return a.time < b.time; });
    for (const AnimClip& earlier : out)
      if (earlier.name == c.name) bad(what + ": another clip is named " + inQuotes(c.name));
    out.push_back(std::move(c));
  }
  return out;
}

json vecJson(glm::vec3 v) {
  return json::array({v.x, v.y, v.z});
}

}  // namespace

// Writes the form readStates accepts, so the text can be fed back to set. Empty conditions and a
// false `atEnd` are left out, which the reader turns into the same defaults.
Value FieldTraits<AnimStates>::get(const AnimStates& v) {
  json out = json::array();
  for (const AnimState& s : v) {
    json go = json::array();
    for (const AnimTransition& t : s.go) {
      json tj = {{"to", t.to}};
      if (!t.when.empty()) tj["when"] = t.when;
      if (!t.unless.empty()) tj["unless"] = t.unless;
      if (!t.trigger.empty()) tj["trigger"] = t.trigger;
      if (t.atEnd) tj["atEnd"] = true;
      go.push_back(std::move(tj));
    }
    out.push_back({{"name", s.name}, {"clip", s.clip}, {"loop", s.loop}, {"go", std::move(go)}});
  }
  return JsonText{out.dump()};
}

std::optional<std::string> FieldTraits<AnimStates>::set(AnimStates& out, const Value& v) {
  try {
    json storage;
    // The assignment happens only after the whole list has been read, so on a mistake `out` keeps
    // its former value.
    out = readStates(parsed(v, storage));
  } catch (const BadData& e) {
    return e.message;
  }
  return std::nullopt;
}

Value FieldTraits<AnimClips>::get(const AnimClips& v) {
  json out = json::array();
  for (const AnimClip& c : v) {
    json tracks = json::array();
    for (const AnimTrack& t : c.tracks) {
      json keys = json::array();
      for (const AnimKey& k : t.keys) {
        // The float is widened and written with enough digits to come back as the same float, so a
        // key at the clip's very end still passes the range test when read again.
        json kj = {{"time", k.time}};
        if (k.position) kj["position"] = vecJson(*k.position);
        // The angles are worked out from the quaternion, so they may differ from the numbers in
        // the scene file.
        if (k.rotation) kj["rotation"] = vecJson(quatToEuler(*k.rotation));
        keys.push_back(std::move(kj));
      }
      tracks.push_back({{"path", t.path}, {"keys", std::move(keys)}});
    }
    json events = json::array();
    for (const AnimEvent& e : c.events)
      events.push_back({{"time", e.time}, {"call", e.call}});
    out.push_back({{"name", c.name},
                   {"duration", c.duration},
                   {"tracks", std::move(tracks)},
                   {"events", std::move(events)}});
  }
  return JsonText{out.dump()};
}

std::optional<std::string> FieldTraits<AnimClips>::set(AnimClips& out, const Value& v) {
  try {
    json storage;
    out = readClips(parsed(v, storage));
  } catch (const BadData& e) {
    return e.message;
  }
  return std::nullopt;
}

}  // namespace gy
