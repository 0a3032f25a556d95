// JSON <-> Value conversions and field selectors: the one code path for scene files and scripts.

#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <functional>
#include <unordered_set>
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

std::string inQuotes(std::string_view s) {
  // A long string (a pasted file, a runaway name) is quoted by its start only.
  constexpr std::size_t kShown = 60;
  if (s.size() > kShown)
    return "\"" + std::string(s.substr(0, kShown)) + "...\" (" + std::to_string(s.size()) +
           " characters)";
  return "\"" + std::string(s) + "\"";
}

const char* jsonKindName(const json& j) {
  switch (j.type()) {
    case json::value_t::null:
      return "null";
    case json::value_t::boolean:
      return "a bool";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
    case json::value_t::number_float:
      return "a number";
    case json::value_t::string:
      return "a string";
    case json::value_t::array:
      return "a list";
    case json::value_t::object:
      return "an object";
    default:
      return "a value";
  }
}

namespace {

// One pass over the text (SAX events) that builds the document and refuses nesting beyond a
// depth (printing or walking a deep document would overflow the stack) and a key given twice in
// one object (nlohmann keeps the last one silently), saying where:
// "/nodes/0/children/2/position". It keeps its own stack of open containers, so the pass stays
// linear in the size of the text however long a list grows. The document it builds is the
// caller's only once the whole text has passed.
class JsonChecks {
 public:
  explicit JsonChecks(int maxDepth) : maxDepth_(maxDepth) {}

  bool null() { return scalar(nullptr); }
  bool boolean(bool v) { return scalar(v); }
  bool number_integer(json::number_integer_t v) { return scalar(v); }
  bool number_unsigned(json::number_unsigned_t v) { return scalar(v); }
  bool number_float(json::number_float_t v, const json::string_t&) { return scalar(v); }
  bool string(json::string_t& v) { return scalar(std::move(v)); }
  bool binary(json::binary_t& v) { return scalar(json::binary(std::move(v))); }
  bool start_object(std::size_t) { return open(true); }
  bool start_array(std::size_t) { return open(false); }
  bool key(json::string_t& key) {
    if (tooDeep()) return false;
    Frame& f = frames_.back();
    if (!f.keys.insert(key).second && duplicate_.empty()) {
      f.key = key;
      duplicate_ = location();
    }
    f.key = std::move(key);
    return true;
  }
  bool end_object() { return close(); }
  bool end_array() { return close(); }
  json& document() { return root_; }
  bool parse_error(std::size_t, const std::string&, const json::exception& e) {
    error_ = e.what();
    return false;
  }

  bool tooDeepFound() const { return tooDeep_; }
  const std::string& error() const { return error_; }
  const std::string& duplicate() const { return duplicate_; }

 private:
  struct Frame {
    bool object;
    std::string key;
    std::size_t index;
    std::unordered_set<std::string> keys;
    json* value;  // the container being filled
  };
  // Depth counts the containers around an event, as the parser's own callback depth does.
  bool tooDeep() {
    if (static_cast<long>(frames_.size()) > maxDepth_) tooDeep_ = true;
    return tooDeep_;
  }
  // Where the next value goes: the root, the open array's end, or the open object's key. The
  // containers on the stack stay put: only the innermost one grows.
  json& place(json value) {
    if (frames_.empty()) {
      root_ = std::move(value);
      return root_;
    }
    Frame& f = frames_.back();
    if (!f.object) {
      f.value->push_back(std::move(value));
      return f.value->back();
    }
    json& slot = (*f.value)[f.key];
    slot = std::move(value);
    return slot;
  }
  bool scalar(json value) {
    if (tooDeep()) return false;
    place(std::move(value));
    next();
    return true;
  }
  bool open(bool object) {
    if (tooDeep()) return false;
    json& container = place(object ? json::object() : json::array());
    frames_.push_back({object, {}, 0, {}, &container});
    return true;
  }
  bool close() {
    frames_.pop_back();
    next();
    return true;
  }
  void next() {
    if (!frames_.empty() && !frames_.back().object) ++frames_.back().index;
  }
  std::string location() const {
    std::string out;
    for (const Frame& f : frames_)
      out += "/" + (f.object ? f.key : std::to_string(f.index));
    return out;
  }

  int maxDepth_;
  bool tooDeep_ = false;
  std::vector<Frame> frames_;
  json root_;
  std::string error_;
  std::string duplicate_;
};

// "[json.exception.parse_error.101] parse error at line 3, column 7: ..." without the id; a number
// beyond double range (1e400) is an out_of_range error of the parser.
std::string badJson(std::string what) {
  if (const std::size_t close = what.find("] "); close != std::string::npos)
    what.erase(0, close + 2);
  return "bad JSON: " + what;
}

std::string expects(ValueKind kind, const json& j) {
  return std::string("expects ") + kindName(kind) + ", got " + jsonKindName(j);
}

bool inWorldRange(const json& j) {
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
    if (std::floor(d) != d) return "expects an integer, got " + j.dump();
    if (d < INT_MIN || d > INT_MAX) return "the integer " + j.dump() + " is too large";
    out = static_cast<int>(d);
  } else {
    return expects(ValueKind::Int, j);
  }
  return std::nullopt;
}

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
  if (byTemplate == j.contains("node"))
    return std::string("a reference names either a \"node\" or a \"template\"");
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
  if (d >= 360.0) d -= 360.0;
  return d == 0.0 ? 0.0 : d;  // no -0
}

Node* findRelative(const Node& holder, std::string_view path) {
  const Node* n = &holder;
  while (!path.empty() && n) {
    const std::size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      n = n->parent();
      continue;
    }
    const Node* next = nullptr;
    for (Node* c : n->children())
      if (c->name() == part) {
        next = c;
        break;
      }
    n = next;
  }
  return const_cast<Node*>(n);
}

bool isRelative(std::string_view path) {
  return path == "." || path == ".." || path.starts_with("./") || path.starts_with("../");
}

}  // namespace

NodeFinder sceneFinder(const Scene& scene, const Node* holder) {
  return [&scene, holder](const RefTarget& t) -> Node* {
    if (t.isTemplate) return scene.findTemplate(t.name);
    if (!isRelative(t.name)) return t.name.empty() ? nullptr : scene.findPath(t.name);
    return holder ? findRelative(*holder, t.name) : nullptr;
  };
}

std::optional<std::string> valueFromJson(const json& j, const FieldInfo& field,
                                         const NodeFinder& find, Value& out) {
  return convert(j, field.kind, field.element, field.refType, find, out);
}

std::optional<std::string> setFieldFromJson(Component& component, const FieldInfo& field,
                                            const json& j, const NodeFinder& find) {
  Value v;
  if (auto err = valueFromJson(j, field, find, v)) return err;
  return field.set(component, v);
}

json valueToJson(const Value& value) {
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
    const std::string_view digits = text.substr(open + 1, text.size() - open - 2);
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), k);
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
  const std::size_t at = text.find('@');
  if (at == std::string_view::npos) return "no '@' in " + inQuotes(text) + usage;
  const std::string_view rest = text.substr(at + 1);
  const std::size_t dot = rest.find('.');
  if (dot == std::string_view::npos || dot + 1 == rest.size())
    return "no field after the type in " + inQuotes(text) + usage;
  const std::string_view field = rest.substr(dot + 1);
  FieldSelector s;
  if (auto err = parseComponentPart(rest.substr(0, dot), s.type, s.index)) return *err + usage;
  if (field.find_first_of(".@[]") != std::string_view::npos)
    return "a bad field name in " + inQuotes(text) + usage;
  s.path = std::string(text.substr(0, at));
  s.field = std::string(field);
  out = std::move(s);
  return std::nullopt;
}

Component* findComponent(const Node& node, const TypeInfo& type, std::size_t index) {
  for (const auto& c : node.components())
    if (c->is(type) && index-- == 0) return c.get();
  return nullptr;
}

Component* findComponent(const Node& node, std::string_view type, std::size_t index) {
  const TypeInfo* t = node.scene().types().find(type);
  return t ? findComponent(node, *t, index) : nullptr;
}

std::optional<std::string> parseJsonText(std::string_view text, int maxDepth, bool comments,
                                         json& out) {
  JsonChecks checks(maxDepth);
  const bool checked = json::sax_parse(text.begin(), text.end(), &checks,
                                       json::input_format_t::json, /*strict=*/true, comments);
  if (checks.tooDeepFound())
    return "bad JSON: nested more than " + std::to_string(maxDepth) + " levels deep";
  if (!checked) return badJson(checks.error());
  if (!checks.duplicate().empty()) return "the key " + checks.duplicate() + " appears twice";
  out = std::move(checks.document());
  return std::nullopt;
}

}  // namespace gy
