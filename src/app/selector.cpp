#include "app/selector.hpp"

#include <charconv>

#include "app/world.hpp"
#include "platform/anim/animator.hpp"
#include "platform/core/math.hpp"
#include "platform/core/scene.hpp"
#include "platform/scenefile/scenefile.hpp"
#include "platform/ui/graphic.hpp"

namespace gy {

using nlohmann::json;

namespace {

Node& uniqueNode(const Scene& scene, std::string_view name) {
  Node* found = nullptr;
  int count = 0;
  scene.forEachNode([&](Node& n) {
    if (n.name() == name && count++ == 0) found = &n;
  });
  if (!found) throw ScriptError("no node named " + inQuotes(name));
  if (count > 1)
    throw ScriptError(std::to_string(count) + " nodes are named " + inQuotes(name) +
                      "; #name needs a unique name");
  return *found;
}

const TypeInfo& typeNamed(std::string_view name) {
  const TypeInfo* t = componentTypes().find(name);
  if (!t) throw ScriptError("no component type " + inQuotes(name));
  return *t;
}

struct ComponentPart {
  std::string type;
  std::size_t index = 0;
};

// "type" or "type[k]", the part of a selector after the '@'.
ComponentPart parseComponentPart(std::string_view selector, std::string_view part) {
  ComponentPart out{std::string(part), 0};
  if (const std::size_t b = part.find('['); b != std::string_view::npos) {
    const std::string_view digits = part.substr(b + 1, part.size() - b - 2);
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), out.index);
    if (part.back() != ']' || ec != std::errc{} || end != digits.data() + digits.size())
      throw ScriptError(inQuotes(selector) + ": the index goes in brackets, @type[k]");
    out.type = std::string(part.substr(0, b));
  }
  return out;
}

json vecJson(glm::vec3 v) {
  return json::array({v.x, v.y, v.z});
}

glm::vec3 vecFrom(const json& v, std::string_view what) {
  if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number())
    throw ScriptError(std::string(what) + " takes [x, y, z]");
  return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}

// What a script sees of a value: the scene format's form, with the things a player reads off a
// screen shown as such (a text label's text, an image's fill amount).
json shown(const Value& v) {
  if (auto h = v.as<ComponentHandle>()) {
    if (auto* text = dynamic_cast<const Text*>(h->get())) return text->text;
    if (auto* image = dynamic_cast<const Image*>(h->get())) return image->fillAmount();
  }
  if (auto list = v.as<ValueList>()) {
    json out = json::array();
    for (const Value& e : *list)
      out.push_back(shown(e));
    return out;
  }
  return valueToJson(v);
}

// A script names references by selector: "#name" or "#name@type"; the scene format's reference
// objects work as well. Both go through the one conversion of the scene format.
json asReference(const json& v) {
  if (!v.is_string()) return v;
  const std::string s = v.get<std::string>();
  const std::size_t at = s.find('@');
  json ref = {{"node", s.substr(0, at)}};
  if (at != std::string::npos) {
    const ComponentPart t = parseComponentPart(s, s.substr(at + 1));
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
  return [&scene](const RefTarget& t) -> Node* {
    if (t.isTemplate) return scene.findTemplate(t.name);
    if (!t.name.empty() && t.name[0] == '#') return &uniqueNode(scene, t.name.substr(1));
    return scene.findPath(t.name);
  };
}

}  // namespace

FieldPath splitFieldPath(std::string_view path) {
  const std::size_t dot = path.find('.');
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == path.size())
    throw ScriptError(inQuotes(path) + " is not SELECTOR.field");
  return {std::string(path.substr(0, dot)), std::string(path.substr(dot + 1))};
}

Target resolveSelector(const Scene& scene, std::string_view selector) {
  if (selector.empty() || (selector[0] != '#' && selector[0] != '@'))
    throw ScriptError(inQuotes(selector) +
                      " is not a selector (#name, @type, @type[k], #name@type)");
  const std::size_t at = selector.find('@');
  Node* node = nullptr;
  if (selector[0] == '#') {
    node = &uniqueNode(scene, selector.substr(1, at == std::string_view::npos ? at : at - 1));
    if (at == std::string_view::npos) return {node, nullptr};
  }
  const auto [type, index] = parseComponentPart(selector, selector.substr(at + 1));
  const TypeInfo& info = typeNamed(type);
  if (node) {
    for (const auto& c : node->components())
      if (info.isInstance(*c)) return {node, c.get()};
    throw ScriptError("node " + inQuotes(node->name()) + " has no " + inQuotes(type));
  }
  std::size_t seen = 0;
  Target found;
  scene.forEachNode([&](Node& n) {
    for (const auto& c : n.components())
      if (!found.component && info.isInstance(*c) && seen++ == index) found = {&n, c.get()};
  });
  if (!found.component)
    throw ScriptError("no component " + inQuotes(selector) + " (" + std::to_string(seen) +
                      " of that type in the scene)");
  return found;
}

Node& nodeOf(const Target& target, std::string_view selector) {
  if (target.component) throw ScriptError(inQuotes(selector) + " is a component, not a node");
  return *target.node;
}

json readField(const Scene& scene, std::string_view path) {
  const FieldPath fp = splitFieldPath(path);
  const Target t = resolveSelector(scene, fp.selector);
  const std::string& f = fp.field;
  if (!t.component) {
    const Node& n = *t.node;
    if (f == "active") return n.activeSelf();
    if (f == "visible") return n.activeInHierarchy();
    if (f == "position") return vecJson(n.position());
    if (f == "localPosition") return vecJson(n.localPosition());
    if (f == "rotation") return vecJson(n.eulerAngles());
    if (f == "localRotation") return vecJson(n.localEulerAngles());
    if (f == "tag") return n.tag();
    if (f == "name") return n.name();
    if (f == "childCount") return n.childCount();
    if (f == "parent") return n.parent() ? json(n.parent()->name()) : json(nullptr);
    throw ScriptError("a node has no field " + inQuotes(f) +
                      " (active, visible, position, localPosition, rotation, tag, childCount, "
                      "parent, name)");
  }
  const Component& c = *t.component;
  if (f == "enabled") return c.enabled();
  if (const FieldInfo* info = c.type().findField(f)) return shown(info->get(c));
  if (auto* animator = dynamic_cast<const Animator*>(&c)) return animator->getBool(f);
  throw ScriptError(inQuotes(fp.selector) + " (" + std::string(c.type().name) + ") has no field " +
                    inQuotes(f));
}

void writeField(const Scene& scene, std::string_view path, const json& value) {
  const FieldPath fp = splitFieldPath(path);
  const Target t = resolveSelector(scene, fp.selector);
  const std::string& f = fp.field;
  if (!t.component) {
    Node& n = *t.node;
    if (f == "active") {
      if (!value.is_boolean()) throw ScriptError("active takes true or false");
      n.setActive(value.get<bool>());
    } else if (f == "position") {
      n.setPosition(vecFrom(value, "position"));
    } else if (f == "localPosition") {
      n.setLocalPosition(vecFrom(value, "localPosition"));
    } else if (f == "rotation") {
      n.setEulerAngles(vecFrom(value, "rotation"));
    } else if (f == "tag") {
      if (!value.is_string()) throw ScriptError("tag takes a string");
      n.setTag(value.get<std::string>());
    } else {
      throw ScriptError("cannot set " + inQuotes(f) +
                        " on a node (active, position, localPosition, rotation, tag)");
    }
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
  if (auto* animator = dynamic_cast<Animator*>(&c)) {
    if (!value.is_boolean()) throw ScriptError("an animation parameter takes true or false");
    animator->setBool(f, value.get<bool>());
    return;
  }
  throw ScriptError(inQuotes(fp.selector) + " (" + std::string(c.type().name) + ") has no field " +
                    inQuotes(f));
}

}  // namespace gy
