#include "app/selector.hpp"

#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>

#include "app/world.hpp"
#include "game/state/keys.hpp"
#include "platform/anim/animator.hpp"
#include "platform/core/math.hpp"
#include "platform/core/scene.hpp"
#include "platform/prefs/store.hpp"
#include "platform/scenefile/node_fields.hpp"
#include "platform/scenefile/values.hpp"
#include "platform/ui/graphic.hpp"

namespace gy {

using nlohmann::json;

namespace {

const char* const kSelectorForms =
    "#name, #name/child, $tag, $tag[k], @type, @type[k], #name@type[k]";

Node& uniqueNode(const Scene& scene, std::string_view name);

// "name" or "name/child/...": the unique node, then the path below it.
Node& namedNode(const Scene& scene, std::string_view selector) {
  // "car/body/door" looks up the unique node "car", then asks it for "body/door". Only the top
  // name has to be unique in the scene.
  const std::size_t slash = selector.find('/');
  Node& top = uniqueNode(scene, selector.substr(0, slash));
  if (slash == std::string_view::npos) return top;
  Node* below = top.find(selector.substr(slash + 1));
  if (!below)
    throw ScriptError("no node " + inQuotes(selector.substr(slash + 1)) + " below " +
                      inQuotes(top.name()));
  return *below;
}

// Walks the whole scene even after a match, because the number of matches decides between a result
// and an error.
Node& uniqueNode(const Scene& scene, std::string_view name) {
  Node* found = nullptr;
  int count = 0;
  scene.forEachNode([&](Node& n) {
    // The count rises only on a name match, so the first match is kept and later ones are just
    // counted.
    if (n.name() == name && count++ == 0) found = &n;
  });
  if (!found) throw ScriptError("no node named " + inQuotes(name));
  if (count > 1)
    throw ScriptError(std::to_string(count) + " nodes are named " + inQuotes(name) +
                      "; #name needs a unique name");
  return *found;
}

// The index-th node in hierarchy order whose tag is `tag`.
Node& taggedNode(const Scene& scene, std::string_view tag, std::size_t index) {
  Node* found = nullptr;
  std::size_t seen = 0;
  scene.forEachNode([&](Node& n) {
    // Counting stops at the wanted node, so the number seen is the full total only when the search
    // fails, which is when the message uses it. With two nodes tagged, index 2 fails and reports
    // 2.
    if (!found && n.tag() == tag && seen++ == index) found = &n;
  });
  if (!found)
    throw ScriptError(
        "no node " +
        inQuotes(std::string("$") + std::string(tag) + "[" + std::to_string(index) + "]") + " (" +
        std::to_string(seen) + " tagged " + inQuotes(tag) + ")");
  return *found;
}

// Checked before any search, so a mistyped type gets its own message instead of being reported as
// a type with no components.
const TypeInfo& typeNamed(const Scene& scene, std::string_view name) {
  const TypeInfo* t = scene.types().find(name);
  if (!t) throw ScriptError("no component type " + inQuotes(name));
  return *t;
}

// A name and its position among equals, counted from 0; without a [k] the position stays 0.
struct ComponentPart {
  std::string type;
  std::size_t index = 0;
};

// "type" or "type[k]", the part of a selector after the '@'.
ComponentPart componentPart(std::string_view selector, std::string_view part) {
  ComponentPart out;
  // The parser returns a message on failure and nothing on success; the whole selector is put in
  // front so the script's author can find it.
  if (auto err = parseComponentPart(part, out.type, out.index))
    throw ScriptError(inQuotes(selector) + ": " + *err);
  return out;
}

// "tag" or "tag[k]", the part of a selector after the '$'.
Node& tagPart(const Scene& scene, std::string_view selector, std::string_view part) {
  std::string tag;
  std::size_t index = 0;
  if (auto err = parseComponentPart(part, tag, index))
    throw ScriptError(inQuotes(selector) + ": " + *err);
  return taggedNode(scene, tag, index);
}

json vecJson(glm::vec3 v) {
  return json::array({v.x, v.y, v.z});
}

// What a script sees of a value: the scene format's form, with the things a player reads off a
// screen shown as such (a text label's text, an image's fill amount).
json shown(const Value& v) {
  if (auto h = v.as<ComponentHandle>()) {
    // An empty handle fails both tests and goes on to the plain conversion at the end.
    if (auto* text = h->get() ? h->get()->as<Text>() : nullptr) return text->text;
    if (auto* image = h->get() ? h->get()->as<Image>() : nullptr) return image->fillAmount();
  }
  if (auto list = v.as<ValueList>()) {
    json out = json::array();
    // Elements go through the same function, so a list of labels reads as a list of their texts.
    for (const Value& e : *list)
      out.push_back(shown(e));
    return out;
  }
  return valueToJson(v);
}

// A node's own field as a script sees it. Rotations are given unrounded, as Euler degrees.
json shownNodeField(const NodeField& f, const Node& n) {
  const Value v = f.get(n);
  if (auto q = v.as<glm::quat>()) return vecJson(quatToEuler(*q));
  return valueToJson(v);
}

NodeFinder selectorFinder(const Scene& scene);

// A script names references by selector: "#name", "$tag[k]" or "#name@type[k]"; the scene
// format's reference objects work as well. Both go through the one conversion of the scene
// format.
json asReference(const json& v) {
  // Anything but a string, such as a reference object or null, is passed on unchanged.
  if (!v.is_string()) return v;
  const std::string s = v.get<std::string>();
  const std::size_t at = s.find('@');
  // "#car@wheel[1]" becomes node "#car", component "wheel", index 1. The leading # or $ stays on
  // the node name because selectorFinder chooses its lookup by it.
  json ref = {{"node", s.substr(0, at)}};
  if (at != std::string::npos) {
    const ComponentPart t = componentPart(s, s.substr(at + 1));
    ref["component"] = t.type;
    ref["index"] = t.index;
  }
  return ref;
}

json asReferences(const json& v) {
  if (!v.is_array()) return asReference(v);
  json out = json::array();
  for (const json& e : v)
    out.push_back(asReference(e));
  return out;
}

NodeFinder selectorFinder(const Scene& scene) {
  // The finder holds the scene by reference and must not outlive it. A # or $ name that fails to
  // resolve throws from here instead of returning null.
  return [&scene](const RefTarget& t) -> Node* {
    if (t.isTemplate) return scene.findTemplate(t.name);
    if (!t.name.empty() && t.name[0] == '#') return &namedNode(scene, t.name.substr(1));
    if (!t.name.empty() && t.name[0] == '$') return &tagPart(scene, t.name, t.name.substr(1));
    return scene.findPath(t.name);
  };
}

}  // namespace

FieldPath splitFieldPath(std::string_view path) {
  // The first dot splits, so "#car.a.b" gives the field "a.b", and a node name containing a dot
  // can't be used in a field path.
  const std::size_t dot = path.find('.');
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == path.size())
    throw ScriptError(inQuotes(path) + " is not SELECTOR.field");
  return {std::string(path.substr(0, dot)), std::string(path.substr(dot + 1))};
}

Target resolveSelector(const Scene& scene, std::string_view selector) {
  if (selector.empty() || (selector[0] != '#' && selector[0] != '@' && selector[0] != '$'))
    throw ScriptError(inQuotes(selector) + " is not a selector (" + kSelectorForms + ")");
  const std::size_t at = selector.find('@');
  Node* node = nullptr;
  if (selector[0] != '@') {
    // Takes the text between the first character and the '@': in "#car@wheel" the '@' is at 4, so
    // 3 characters from 1 give "car". Without an '@' the length is npos, which takes the rest.
    const std::string_view part = selector.substr(1, at == std::string_view::npos ? at : at - 1);
    node = selector[0] == '#' ? &namedNode(scene, part) : &tagPart(scene, selector, part);
    if (at == std::string_view::npos) return {node, nullptr};
  }
  const ComponentPart part = componentPart(selector, selector.substr(at + 1));
  const std::string& type = part.type;
  const std::size_t index = part.index;
  const TypeInfo& info = typeNamed(scene, type);
  std::size_t seen = 0;
  Target found;
  // The count is shared by all nodes visited. If the first node has two wheels and the next has
  // one, "@wheel[2]" is the one on the second node.
  auto visit = [&](Node& n) {
    for (const auto& c : n.components())
      if (!found.component && c->is(info) && seen++ == index) found = {&n, c.get()};
  };
  if (node) {
    visit(*node);
    if (!found.component)
      throw ScriptError("node " + inQuotes(node->name()) + " has " + std::to_string(seen) + " " +
                        inQuotes(type) + ", not " +
                        inQuotes(type + "[" + std::to_string(index) + "]"));
    return found;
  }
  scene.forEachNode(visit);
  if (!found.component)
    throw ScriptError("no component " + inQuotes(selector) + " (" + std::to_string(seen) +
                      " of that type in the scene)");
  return found;
}

// The target must come from resolveSelector, which fills in the node for both kinds of selector; a
// default Target holds null.
Node& nodeOf(const Target& target) {
  return *target.node;
}

json readField(const Scene& scene, std::string_view path) {
  const FieldPath fp = splitFieldPath(path);
  const Target t = resolveSelector(scene, fp.selector);
  const std::string& f = fp.field;
  if (!t.component) {
    if (const NodeField* field = findNodeField(scene.types(), f))
      return shownNodeField(*field, *t.node);
    throw ScriptError("a node has no field " + inQuotes(f) + " (" +
                      nodeFieldNames(scene.types(), false) + ")");
  }
  const Component& c = *t.component;
  if (f == "enabled") return c.enabled();
  if (f == "node") return c.node().name();
  if (const FieldInfo* info = c.type().findField(f)) return shown(info->get(c));
  if (auto* animator = c.as<Animator>()) {
    if (f == "state") {
      const AnimState* s = animator->currentState();
      return s ? json(s->name) : json(nullptr);
    }
    return animator->parameter(f).value_or(false);
  }
  // A name the component has no field of may be one of its node's: "@wholecar[1].position".
  if (const NodeField* field = findNodeField(scene.types(), f))
    return shownNodeField(*field, c.node());
  throw ScriptError(inQuotes(fp.selector) + " (" + std::string(c.type().name) + ") has no field " +
                    inQuotes(f));
}

json readValue(const Scene& scene, const prefs::Store& store, std::string_view key) {
  constexpr std::string_view kPrefs = "prefs.";
  if (!key.starts_with(kPrefs)) return readField(scene, key);
  const std::string name(key.substr(kPrefs.size()));
  const auto id = keyTable().find(name);
  if (!id) throw ScriptError("unknown preference key \"" + name + "\"");
  // Null tells a key that was never stored from one stored as 0.
  if (!store.hasKey(*id)) return nullptr;
  if (keyTable().info(*id).type == prefs::ValueType::Int) return store.getInt(*id);
  return store.getFloat(*id);
}

void writePref(prefs::Store& store, std::string_view name, const json& v) {
  const auto id = keyTable().find(name);
  if (!id) throw ScriptError("unknown preference key " + inQuotes(name));
  std::string got = v.dump();
  if (got.size() > 60) got = got.substr(0, 60) + "...";
  if (keyTable().info(*id).type == prefs::ValueType::Int) {
    const bool fits = v.is_number_unsigned() ? v.get<std::uint64_t>() <= std::uint64_t{INT_MAX}
                      : v.is_number_integer()
                          ? v.get<std::int64_t>() >= INT_MIN && v.get<std::int64_t>() <= INT_MAX
                          : false;
    if (!fits)
      throw ScriptError("preference " + inQuotes(name) + " is an integer key (" +
                        std::to_string(INT_MIN) + " to " + std::to_string(INT_MAX) + "), got " +
                        got);
    store.setInt(*id, static_cast<int>(v.get<std::int64_t>()));
  } else {
    if (!v.is_number() || !(std::abs(v.get<double>()) <= double{FLT_MAX}))
      throw ScriptError("preference " + inQuotes(name) + " is a float key, got " + got);
    store.setFloat(*id, v.get<float>());
  }
}

void writeValue(const Scene& scene, prefs::Store& store, std::string_view key, const json& value) {
  constexpr std::string_view kPrefs = "prefs.";
  if (key.starts_with(kPrefs))
    writePref(store, key.substr(kPrefs.size()), value);
  else
    writeField(scene, key, value);
}

void writeField(const Scene& scene, std::string_view path, const json& value) {
  const FieldPath fp = splitFieldPath(path);
  const Target t = resolveSelector(scene, fp.selector);
  const std::string& f = fp.field;
  if (!t.component) {
    const NodeField* field = findNodeField(scene.types(), f);
    if (!field || !field->writable())
      throw ScriptError("cannot set " + inQuotes(f) + " on a node (" +
                        nodeFieldNames(scene.types(), true) + ")");
    Value v;
    if (auto err = valueFromJson(value, field->info, {}, v))
      throw ScriptError(std::string(path) + ": " + *err);
    field->set(*t.node, v);
    return;
  }
  Component& c = *t.component;
  if (f == "enabled") {
    if (!value.is_boolean()) throw ScriptError("enabled takes true or false");
    c.setEnabled(value.get<bool>());
    return;
  }
  if (const FieldInfo* info = c.type().findField(f)) {
    const json v = info->holdsReferences() ? asReferences(value) : value;
    if (auto err = setFieldFromJson(c, *info, v, selectorFinder(scene)))
      throw ScriptError(std::string(path) + ": " + *err);
    return;
  }
  if (auto* animator = c.as<Animator>()) {
    if (f == "state") throw ScriptError("an animation controller's state is read only");
    if (!value.is_boolean()) throw ScriptError("an animation parameter takes true or false");
    // A trigger stays a trigger: true sets it for a transition to consume, false resets it.
    const bool on = value.get<bool>();
    if (!animator->isTrigger(f))
      animator->setBool(f, on);
    else if (on)
      animator->setTrigger(f);
    else
      animator->resetTrigger(f);
    return;
  }
  throw ScriptError(inQuotes(fp.selector) + " (" + std::string(c.type().name) + ") has no field " +
                    inQuotes(f));
}

}  // namespace gy
