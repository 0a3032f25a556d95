// JSON <-> Value conversions and field selectors: the one code path for scene files and scripts.

#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <functional>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/math.hpp"
#include "platform/core/node.hpp"
#include "platform/core/scene.hpp"
#include "platform/scenefile/values.hpp"
#ifdef __EMSCRIPTEN__
#include "platform/compat/float_text.hpp"
#endif

namespace gy {

using nlohmann::json;

namespace {

std::string expects(ValueKind kind, const json& j) {
  return std::string("expects ") + kindName(kind) + ", got " + jsonKindName(j);
}

bool inWorldRange(const json& j) {
  // NaN fails the comparison too, so it is refused like a number that is too large; exactly 1e6
  // and -1e6 pass.
  return j.is_number() && std::abs(j.get<double>()) <= kMaxWorldValue;
}

std::string beyondRange(const json& j) {
  return "the number " + j.dump() + " is beyond the world's range (at most 1e6 either way)";
}

// [x, y, z]; on failure the message, for `kind` (a vector or a rotation).
std::optional<std::string> readVec3(const json& j, ValueKind kind, glm::vec3& out) {
  if (!j.is_array()) return expects(kind, j);
  if (j.size() != 3) return expects(kind, j) + " of " + std::to_string(j.size());
  for (const json& e : j) {
    if (!e.is_number()) return expects(kind, j) + " holding " + jsonKindName(e);
    if (!inWorldRange(e)) return beyondRange(e);
  }
  out = glm::vec3(j[0].get<float>(), j[1].get<float>(), j[2].get<float>());
  return std::nullopt;
}

std::optional<std::string> readInt(const json& j, int& out) {
  // Unsigned is tested first because is_number_integer() is true for unsigned values as well, and
  // reading one above the int64 range as signed would wrap to a negative number.
  if (j.is_number_unsigned()) {
    const auto u = j.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(INT_MAX)) return "the integer " + j.dump() + " is too large";
    out = static_cast<int>(u);
  } else if (j.is_number_integer()) {
    const auto i = j.get<std::int64_t>();
    if (i < INT_MIN || i > INT_MAX) return "the integer " + j.dump() + " is too large";
    out = static_cast<int>(i);
  } else if (j.is_number_float()) {
    const double d = j.get<double>();
    // A float with no fraction counts as an integer: 3.0 gives 3, while 2.5 is refused. NaN is
    // refused here as well, since it is not equal to itself.
    if (std::floor(d) != d) return "expects an integer, got " + j.dump();
    // The range is checked before the cast, which is undefined for a double that an int cannot
    // hold.
    if (d < INT_MIN || d > INT_MAX) return "the integer " + j.dump() + " is too large";
    out = static_cast<int>(d);
  } else {
    return expects(ValueKind::Int, j);
  }
  return std::nullopt;
}

// Checks the shape of the reference before calling the finder, so a malformed object gets a
// message about its form rather than about a node that was not found. Null skips all of that and
// gives an empty reference of the right kind, even with an empty finder. `out` is written only on
// success.
std::optional<std::string> convertRef(const json& j, ValueKind kind, const TypeInfo* refType,
                                      const NodeFinder& find, Value& out) {
  if (j.is_null()) {
    out = kind == ValueKind::NodeRef ? Value(NodeRef{}) : Value(ComponentHandle{});
    return std::nullopt;
  }
  if (!j.is_object()) return expects(kind, j);
  for (const auto& [key, v] : j.items())
    if (key != "node" && key != "template" && key != "component" && key != "index")
      return "a reference has no key " + inQuotes(key) +
             " (it takes \"node\" or \"template\", then \"component\" and \"index\")";
  const bool byTemplate = j.contains("template");
  // Equal flags mean both keys or neither, and in both cases the object names no single target.
  if (byTemplate == j.contains("node"))
    return std::string("a reference names either a \"node\" or a \"template\"");
  // On a const json, operator[] needs the key to exist, so a contains() test comes first here and
  // for "component" and "index" below.
  const json& name = byTemplate ? j["template"] : j["node"];
  if (!name.is_string())
    return std::string("the reference's \"") + (byTemplate ? "template" : "node") +
           "\" expects a string, got " + jsonKindName(name);
  const std::string& target = name.get_ref<const std::string&>();

  std::string type;
  std::size_t index = 0;
  if (kind == ValueKind::NodeRef) {
    if (j.contains("component") || j.contains("index"))
      return std::string(
          "the field holds a node: its reference takes no \"component\" or \"index\"");
  } else {
    if (j.contains("component")) {
      if (!j["component"].is_string())
        return std::string("the reference's \"component\" expects a string, got ") +
               jsonKindName(j["component"]);
      type = j["component"].get<std::string>();
    } else if (refType) {
      type = refType->name;
    } else {
      return std::string("the reference needs a \"component\"");
    }
    if (j.contains("index")) {
      int k = 0;
      // readInt returns a message on failure, so a true result means an error; its text is dropped
      // for this one, which covers negative numbers too.
      if (readInt(j["index"], k) || k < 0)
        return std::string("the reference's \"index\" expects a whole number from 0, got ") +
               j["index"].dump();
      index = static_cast<std::size_t>(k);
    }
  }

  if (!find) return std::string("references cannot be resolved here");
  Node* node = find(RefTarget{byTemplate, target});
  if (!node) return (byTemplate ? "no template " : "no node ") + inQuotes(target);
  if (kind == ValueKind::NodeRef) {
    out = NodeRef(node);
    return std::nullopt;
  }
  // Without a "component" the field's own class is meant, registered or not (a reference to
  // any Component, say).
  const TypeInfo* named = j.contains("component") ? node->scene().types().find(type) : refType;
  Component* c = named ? findComponent(*node, *named, index) : nullptr;
  if (!c) {
    std::string msg = "node " + inQuotes(node->path()) + " has no component " + inQuotes(type);
    if (index > 0) msg += " at index " + std::to_string(index);
    return msg;
  }
  // A "component" given by name can be a class the field does not hold, so the one found is tested
  // against refType. A field without a refType takes any class.
  if (refType && !c->is(*refType))
    return "expects a " + std::string(refType->name) + ", got a " + std::string(c->type().name);
  out = ComponentHandle(c);
  return std::nullopt;
}

std::optional<std::string> convert(const json& j, ValueKind kind, ValueKind element,
                                   const TypeInfo* refType, const NodeFinder& find, Value& out) {
  switch (kind) {
    case ValueKind::Bool:
      if (!j.is_boolean()) return expects(kind, j);
      out = j.get<bool>();
      return std::nullopt;
    case ValueKind::Int: {
      int i = 0;
      if (auto err = readInt(j, i)) return err;
      out = i;
      return std::nullopt;
    }
    case ValueKind::Float: {
      if (!j.is_number()) return expects(kind, j);
      if (!inWorldRange(j)) return beyondRange(j);
      out = j.get<float>();
      return std::nullopt;
    }
    case ValueKind::String:
      if (!j.is_string()) return expects(kind, j);
      out = j.get<std::string>();
      return std::nullopt;
    case ValueKind::Vec3:
    case ValueKind::Rotation: {
      glm::vec3 v;
      if (auto err = readVec3(j, kind, v)) return err;
      if (kind == ValueKind::Rotation)
        out = eulerToQuat(v);
      else
        out = v;
      return std::nullopt;
    }
    case ValueKind::NodeRef:
    case ValueKind::ComponentRef:
      return convertRef(j, kind, refType, find, out);
    case ValueKind::List: {
      if (!j.is_array()) return expects(kind, j);
      if (element == ValueKind::List) return std::string("lists of lists are not supported");
      ValueList list;
      list.reserve(j.size());
      for (std::size_t i = 0; i < j.size(); ++i) {
        Value e;
        // The element kind becomes the kind, with the list's own refType and finder, so elements
        // follow the same rules as a single field. A bad third element is reported as "element 2:
        // ...".
        if (auto err = convert(j[i], element, element, refType, find, e))
          return "element " + std::to_string(i) + ": " + *err;
        list.push_back(std::move(e));
      }
      out = std::move(list);
      return std::nullopt;
    }
    case ValueKind::Json:
      if (!j.is_object() && !j.is_array()) return expects(kind, j);
      out = JsonText{j.dump()};
      return std::nullopt;
  }
  return std::string("a field of unknown kind");
}

// A float as the double of its shortest decimal form: 0.1f becomes 0.1, not 0.10000000149.
double tidy(float f) {
#ifdef __EMSCRIPTEN__
  return compat::shortestDouble(f);  // emscripten's libc++ has no float to_chars or from_chars
#else
  char buf[32];
  const auto end = std::to_chars(buf, buf + sizeof buf, f).ptr;
  double d = 0.0;
  std::from_chars(buf, end, d);
  return d;
#endif
}

double tidyAngle(float degrees) {
  double d = std::round(static_cast<double>(degrees) * 1000.0) / 1000.0;
  // Rounding can reach a full turn: 359.9996 becomes 360.0 here and then 0. A tiny negative angle
  // such as -0.0001 rounds to -0, which the next line turns into 0.
  if (d >= 360.0) d -= 360.0;
  return d == 0.0 ? 0.0 : d;  // no -0
}

// The prefix decides: "./lamp" is relative, while plain "lamp" goes to the scene's absolute
// lookup.
bool isRelative(std::string_view path) {
  return path == "." || path == ".." || path.starts_with("./") || path.starts_with("../");
}

}  // namespace

NodeFinder sceneFinder(const Scene& scene, const Node* holder) {
  return [&scene, holder](const RefTarget& t) -> Node* {
    if (t.isTemplate) return scene.findTemplate(t.name);
    if (!isRelative(t.name)) return t.name.empty() ? nullptr : scene.findPath(t.name);
    return holder ? holder->find(t.name) : nullptr;
  };
}

std::optional<std::string> valueFromJson(const json& j, const FieldInfo& field,
                                         const NodeFinder& find, Value& out) {
  return convert(j, field.kind, field.element, field.refType, find, out);
}

std::optional<std::string> setFieldFromJson(Component& component, const FieldInfo& field,
                                            const json& j, const NodeFinder& find) {
  // Converted into a local first, so the setter runs only on a good value. A message from the
  // setter itself is passed on unchanged.
  Value v;
  if (auto err = valueFromJson(j, field, find, v)) return err;
  return field.set(component, v);
}

json valueToJson(const Value& value) {
  // Each test asks which type the Value holds, not what it contains, so false and 0 are still
  // written as themselves.
  if (auto b = value.as<bool>()) return *b;
  if (auto i = value.as<int>()) return *i;
  if (auto f = value.as<float>()) return tidy(*f);
  if (auto s = value.as<std::string>()) return *s;
  if (auto v = value.as<glm::vec3>()) return json::array({tidy(v->x), tidy(v->y), tidy(v->z)});
  if (auto q = value.as<glm::quat>()) {
    const glm::vec3 e = quatToEuler(*q);
    return json::array({tidyAngle(e.x), tidyAngle(e.y), tidyAngle(e.z)});
  }
  if (auto r = value.as<NodeRef>()) {
    if (Node* n = r->get()) return n->name();
    return nullptr;
  }
  if (auto h = value.as<ComponentHandle>()) {
    if (Component* c = h->get())
      return json{{"node", c->node().name()}, {"component", std::string(c->type().name)}};
    return nullptr;
  }
  if (auto list = value.as<ValueList>()) {
    json out = json::array();
    for (const Value& e : *list)
      out.push_back(valueToJson(e));
    return out;
  }
  if (auto data = value.as<JsonText>()) {
    json out = json::parse(data->text, nullptr, /*allow_exceptions=*/false);
    // Text that does not parse comes back as a plain JSON string instead of throwing.
    return out.is_discarded() ? json(data->text) : out;
  }
  return nullptr;
}

// [SECTION] Field selectors

std::optional<std::string> parseComponentPart(std::string_view text, std::string& type,
                                              std::size_t& index) {
  std::string_view name = text;
  std::size_t k = 0;
  if (const std::size_t open = text.find('['); open != std::string_view::npos) {
    // For "Image[1]" open is 5 and the size 8, so one character is taken. When nothing follows the
    // '[' the subtraction wraps, substr clamps the count to the end of the text, and the check
    // below refuses it.
    const std::string_view digits = text.substr(open + 1, text.size() - open - 2);
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), k);
    // The number must fill the brackets exactly: "1x" stops short of the end, "-1" fails because k
    // is unsigned, and a number too large for k sets ec.
    if (!text.ends_with(']') || open + 1 >= text.size() || digits.empty() || ec != std::errc{} ||
        end != digits.data() + digits.size())
      return "a bad component index in " + inQuotes(text) +
             " (the index goes in brackets, Type[k])";
    name = text.substr(0, open);
  }
  if (name.empty()) return "no component type in " + inQuotes(text);
  type = std::string(name);
  index = k;
  return std::nullopt;
}

std::optional<std::string> parseFieldSelector(std::string_view text, FieldSelector& out) {
  const std::string usage = " (a selector reads \"path@Type.field\" or \"path@Type[k].field\")";
  // The path ends at the first '@' and the type at the first '.' after it, so a path may itself
  // contain dots. "hud/bar@Image[1].color" gives the path "hud/bar", the component part "Image[1]"
  // and the field "color".
  const std::size_t at = text.find('@');
  if (at == std::string_view::npos) return "no '@' in " + inQuotes(text) + usage;
  const std::string_view rest = text.substr(at + 1);
  const std::size_t dot = rest.find('.');
  if (dot == std::string_view::npos || dot + 1 == rest.size())
    return "no field after the type in " + inQuotes(text) + usage;
  const std::string_view field = rest.substr(dot + 1);
  FieldSelector s;
  // Filled into the local s, so `out` stays untouched until the field name has passed as well.
  if (auto err = parseComponentPart(rest.substr(0, dot), s.type, s.index)) return *err + usage;
  if (field.find_first_of(".@[]") != std::string_view::npos)
    return "a bad field name in " + inQuotes(text) + usage;
  s.path = std::string(text.substr(0, at));
  s.field = std::string(field);
  out = std::move(s);
  return std::nullopt;
}

Component* findComponent(const Node& node, const TypeInfo& type, std::size_t index) {
  // The index drops only on a match, because && skips the right side otherwise. With index 1 and
  // components A, B, A, a search for A takes the index to 0 at the first, passes over B and
  // returns the last.
  for (const auto& c : node.components())
    if (c->is(type) && index-- == 0) return c.get();
  return nullptr;
}

Component* findComponent(const Node& node, std::string_view type, std::size_t index) {
  const TypeInfo* t = node.scene().types().find(type);
  return t ? findComponent(node, *t, index) : nullptr;
}

}  // namespace gy
