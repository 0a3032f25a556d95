// Loads a scene file in two passes: nodes, components and plain values first, then references.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/node.hpp"
#include "platform/core/scene.hpp"
#include "platform/scenefile/node_fields.hpp"
#include "platform/scenefile/scenefile.hpp"
#include "platform/scenefile/values.hpp"

namespace gy {

using nlohmann::json;

namespace {

// A node's keys: the writable node fields (node_fields.hpp), its components and its children.
bool isNodeKey(const TypeRegistry& types, std::string_view k) {
  if (k == "components" || k == "children") return true;
  const NodeField* f = findNodeField(types, k);
  return f && f->writable();
}

// Returns the complaint, or nullopt for a usable name. The refused names and characters have a
// meaning in paths and selectors: '/' separates steps, '@' ends the path, and "." and ".." are
// relative steps.
std::optional<std::string> badName(const std::string& name) {
  if (name.empty()) return std::string("a node's name cannot be empty");
  if (name == "." || name == "..") return "a node cannot be named " + inQuotes(name);
  if (name.find_first_of("/@") != std::string::npos)
    return "the name " + inQuotes(name) + " holds '/' or '@'";
  return std::nullopt;
}

// A field whose value holds references: set in the second pass, once every node exists.
struct Pending {
  // Moved to the matching node when a template's entry is copied for a clone; the other three
  // members are copied unchanged. That works because components are referred to by index, which is
  // the same on the model's node and on its copy.
  Node* holder;
  std::size_t component;  // its index on the holder
  const FieldInfo* field;
  const json* value;  // inside the document, which outlives the load
};

class Loader {
 public:
  Loader(Scene& scene, std::string_view source, const TypeRegistry& types)
      : scene_(scene), source_(source), types_(types), nodeFields_(nodeFields(types)) {}

  void load(const json& doc);

 private:
  struct Template {
    const json* def;
    Node* root;
    // Goes from Waiting to Building to Built. An instance that meets a Waiting template builds it
    // on the spot, and one that meets a Building template has found a cycle.
    enum class State { Waiting, Building, Built } state = State::Waiting;
  };

  // Joins source, place and complaint, as in `a.json: templates[0]: needs a "name"`; an empty
  // place is left out together with its colon.
  [[noreturn]] void fail(const std::string& where, const std::string& what) const {
    throw SceneFileError(source_ + ": " + (where.empty() ? "" : where + ": ") + what);
  }
  static std::string nodeWhere(const Node& n) {
    return (n.isTemplate() ? "template node " : "node ") + inQuotes(n.path());
  }
  static std::string componentWhere(const Node& n, std::size_t index);
  static std::string fieldWhere(const Node& n, std::size_t index, const FieldInfo& f) {
    return componentWhere(n, index) + ": field " + inQuotes(f.name);
  }

  std::string requireName(const json& def, const std::string& where) const;
  void buildTemplate(Template& t);
  Node& buildChild(const json& def, Node* parent, const std::string& where);
  Node& buildInstance(const json& def, Node* parent, const std::string& where);
  void fill(Node& node, const json& def, bool instance);
  void addComponent(Node& node, const json& def, std::size_t i);
  void assign(Node& node, std::size_t component, const FieldInfo& field, const json& value);
  void applySet(Node& root, const json& set);
  void setEnabled(Node& node, std::size_t component, const json& value, const std::string& where);
  void addPending(const Pending& p);
  void copyPending(const Node& model, const CloneMap& copies);
  void resolvePending();
  void checkBindings() const;

  // [SECTION] Limits (see scenefile.hpp)
  void countNodes(std::size_t n, const std::string& where);
  void countComponent(const Component& c, const std::string& where);
  void checkDepth(const Node* parent, std::size_t height, const std::string& where) const;

  Scene& scene_;
  std::string source_;
  const TypeRegistry& types_;
  const std::vector<const NodeField*> nodeFields_;  // in the order they are applied
  // A std::map keeps its entries at fixed addresses, so load() can hold pointers to them while it
  // adds more.
  std::map<std::string, Template, std::less<>> templates_;
  // Only appended to during the first pass: templatePending_ stores indices into it, and its order
  // decides which of two values for the same field is set last.
  std::vector<Pending> pending_;
  // The pending entries held inside each template, by template root, for its clones to copy.
  std::unordered_map<const Node*, std::vector<std::size_t>> templatePending_;
  std::size_t nodes_ = 0;
  std::size_t templateNesting_ = 0;
  // One counter for each registry limit, at the same index as in types_.limits().
  std::vector<std::size_t> limited_ = std::vector<std::size_t>(types_.limits().size(), 0);
};

// Callers count before they create, so a load over the limit stops before the extra nodes exist.
// Exactly kMaxSceneNodes nodes pass; one more fails.
void Loader::countNodes(std::size_t n, const std::string& where) {
  nodes_ += n;
  if (nodes_ > kMaxSceneNodes)
    fail(where, "the scene would hold more than " + std::to_string(kMaxSceneNodes) +
                    " nodes (templates and clones counted)");
}

// A component raises the counter of each limit whose type it is, so it may count towards several.
// With a limit of 3, the fourth such component fails the load.
void Loader::countComponent(const Component& c, const std::string& where) {
  const auto& limits = types_.limits();
  for (std::size_t i = 0; i < limits.size(); ++i)
    if (c.is(*limits[i].type) && ++limited_[i] > limits[i].most)
      fail(where, "the scene would hold more than " + std::to_string(limits[i].most) + " " +
                      std::string(limits[i].type->name) + " components");
}

// A node `height` levels tall (1: a single node) put under `parent`.
void Loader::checkDepth(const Node* parent, std::size_t height, const std::string& where) const {
  std::size_t depth = height;
  for (const Node* p = parent; p; p = p->parent())
    ++depth;
  // The depth includes the root, while the limit counts levels below it, hence the + 1. With a
  // limit of 64, a chain of 65 nodes passes and one of 66 fails.
  if (depth > kMaxNodeDepth + 1)
    fail(where, "nodes nest more than " + std::to_string(kMaxNodeDepth) + " levels deep");
}

// "RigidBody", or "RigidBody[1]" for the second one on the node (as selectors count them).
std::string Loader::componentWhere(const Node& n, std::size_t index) {
  const TypeInfo& info = n.components()[index]->type();
  const std::string_view type = info.name;
  std::size_t k = 0;
  // Finds the component's rank by asking for match 0, 1, 2 and so on until the answer is this very
  // component. It ends because a component matches its own type. For the second RigidBody on a
  // node, k stops at 1 and the label becomes "RigidBody[1]".
  while (findComponent(n, info, k) != n.components()[index].get())
    ++k;
  std::string label(type);
  if (k > 0) label += "[" + std::to_string(k) + "]";
  return nodeWhere(n) + ": component " + inQuotes(label);
}

std::string Loader::requireName(const json& def, const std::string& where) const {
  if (!def.contains("name")) fail(where, "needs a \"name\"");
  const json& name = def["name"];
  if (!name.is_string())
    fail(where, std::string("\"name\" expects a string, got ") + jsonKindName(name));
  if (auto err = badName(name.get<std::string>())) fail(where, *err);
  return name.get<std::string>();
}

// [SECTION] The first pass: nodes, components, plain values

void Loader::load(const json& doc) {
  if (scene_.isLive()) fail("", "the scene is already live; load into a new Scene");
  if (!doc.is_object())
    fail("",
         std::string("expects an object of \"templates\" and \"nodes\", got ") + jsonKindName(doc));
  for (const auto& [key, v] : doc.items())
    if (key != "templates" && key != "nodes")
      fail("", "unknown key " + inQuotes(key) + " (a scene holds \"templates\" and \"nodes\")");
  for (const char* key : {"templates", "nodes"})
    if (doc.contains(key) && !doc[key].is_array())
      fail(key, std::string("expects a list, got ") + jsonKindName(doc[key]));

  // Every template root exists before any is filled, so that instances may come in any order.
  std::vector<Template*> order;
  if (doc.contains("templates")) {
    const json& list = doc["templates"];
    for (std::size_t i = 0; i < list.size(); ++i) {
      const std::string where = "templates[" + std::to_string(i) + "]";
      const json& def = list[i];
      if (!def.is_object())
        fail(where, std::string("a template is an object, got ") + jsonKindName(def));
      if (def.contains("instance"))
        fail(where, "a template's root cannot be an instance (put the instance inside a node)");
      const std::string name = requireName(def, where);
      // Looks in the scene as well, since it may have held templates before this load.
      if (templates_.contains(name) || scene_.findTemplate(name))
        fail(where, "a second template named " + inQuotes(name));
      countNodes(1, where);
      Node& root = scene_.createTemplate(name);
      // The root is still empty here; the definition is kept so that buildTemplate can fill it
      // later, in list order or when an instance first needs it.
      order.push_back(&templates_.emplace(name, Template{&def, &root}).first->second);
    }
  }
  // A template may already be Built by now, because an earlier one in the list held an instance of
  // it.
  for (Template* t : order)
    if (t->state == Template::State::Waiting) buildTemplate(*t);

  if (doc.contains("nodes")) {
    const json& list = doc["nodes"];
    for (std::size_t i = 0; i < list.size(); ++i)
      buildChild(list[i], nullptr, "nodes[" + std::to_string(i) + "]");
  }
  // The order matters: references need all nodes to exist, and the binding checks need all fields,
  // references included, to be set.
  resolvePending();
  checkBindings();
}

// Recursive by way of fill, buildChild and buildInstance. The counter holds the number of
// templates under construction at once, which bounds that recursion. A throw leaves the counter
// raised, which does no harm because it ends the load.
void Loader::buildTemplate(Template& t) {
  if (++templateNesting_ > kMaxTemplateNesting)
    fail(nodeWhere(*t.root), "templates instance each other more than " +
                                 std::to_string(kMaxTemplateNesting) + " levels deep");
  t.state = Template::State::Building;
  fill(*t.root, *t.def, false);
  t.state = Template::State::Built;
  --templateNesting_;
}

Node& Loader::buildChild(const json& def, Node* parent, const std::string& where) {
  if (!def.is_object()) fail(where, std::string("a node is an object, got ") + jsonKindName(def));
  if (def.contains("instance")) return buildInstance(def, parent, where);
  // Depth and count are checked, and the name validated, before createNode runs, so a refused node
  // is not added to the scene.
  checkDepth(parent, 1, where);
  countNodes(1, where);
  Node& node = scene_.createNode(requireName(def, where), parent);
  fill(node, def, false);
  return node;
}

Node& Loader::buildInstance(const json& def, Node* parent, const std::string& where) {
  const json& ref = def["instance"];
  if (!ref.is_string())
    fail(where, std::string("\"instance\" expects a template's name, got ") + jsonKindName(ref));
  const std::string& name = ref.get_ref<const std::string&>();
  const Node* model = nullptr;
  if (auto it = templates_.find(name); it != templates_.end()) {
    if (it->second.state == Template::State::Building)
      fail(where, "an instance of template " + inQuotes(name) + " inside that template itself");
    if (it->second.state == Template::State::Waiting) buildTemplate(it->second);
    model = it->second.root;
  } else if (!(model = scene_.findTemplate(name))) {
    fail(where, "no template " + inQuotes(name));
  }

  // The clone counts in full before it is made: a few lines of templates can multiply.
  std::size_t size = 0, height = 0;
  model->walk([&](const Node& n) {
    ++size;
    std::size_t h = 1;
    for (const Node* p = &n; p != model; p = p->parent())
      ++h;
    height = std::max(height, h);
  });
  checkDepth(parent, height, where);
  countNodes(size, where);
  model->walk([&](const Node& n) {
    for (const auto& c : n.components())
      countComponent(*c, where);
  });
  CloneMap copies;
  Node& clone = scene_.instantiate(*model, parent, &copies);  // not live: the scene is not yet
  copyPending(*model, copies);
  if (def.contains("name")) clone.setName(requireName(def, where));
  fill(clone, def, true);
  if (def.contains("set")) applySet(clone, def["set"]);
  return clone;
}

void Loader::fill(Node& node, const json& def, bool instance) {
  const std::string where = nodeWhere(node);
  for (const auto& [key, v] : def.items())
    if (!isNodeKey(types_, key) && !(instance && (key == "instance" || key == "set"))) {
      const NodeField* f = findNodeField(types_, key);
      fail(where, f ? inQuotes(key) + " can only be read (a node's keys: " +
                          nodeFieldNames(types_, true) + ", components, children)"
                    : "unknown key " + inQuotes(key));
    }

  // The name was checked when the node was made; the other fields convert like component fields,
  // through the same code, in the table's order.
  for (const NodeField* f : nodeFields_) {
    const auto it = def.find(f->info.name);
    if (it == def.end() || !f->writable() || f->info.name == "name") continue;
    Value v;
    if (auto err = valueFromJson(*it, f->info, NodeFinder{}, v))
      fail(where, inQuotes(f->info.name) + " " + *err);
    f->set(node, v);
  }
  if (def.contains("components")) {
    const json& list = def["components"];
    if (!list.is_array())
      fail(where, std::string("\"components\" expects a list, got ") + jsonKindName(list));
    for (std::size_t i = 0; i < list.size(); ++i)
      addComponent(node, list[i], i);
  }
  if (def.contains("children")) {
    const json& list = def["children"];
    if (!list.is_array())
      fail(where, std::string("\"children\" expects a list, got ") + jsonKindName(list));
    for (std::size_t i = 0; i < list.size(); ++i)
      buildChild(list[i], &node, where + ": child " + std::to_string(i));
  }
}

// Messages name the component by its list position until its type is known, then by its class.
void Loader::addComponent(Node& node, const json& def, std::size_t i) {
  const std::string where = nodeWhere(node) + ": component " + std::to_string(i);
  if (!def.is_object())
    fail(where, std::string("a component is an object, got ") + jsonKindName(def));
  if (!def.contains("type")) fail(where, "needs a \"type\"");
  if (!def["type"].is_string())
    fail(where, std::string("\"type\" expects a string, got ") + jsonKindName(def["type"]));
  const std::string& typeName = def["type"].get_ref<const std::string&>();
  const TypeInfo* type = types_.find(typeName);
  if (!type) fail(nodeWhere(node) + ": component " + inQuotes(typeName), "unknown component type");
  if (!type->create)
    fail(nodeWhere(node) + ": component " + inQuotes(typeName),
         "an abstract type cannot be created");

  node.addComponent(type->create());
  // The new component went to the end of the node's list. On an instance this index therefore
  // differs from i when the template brought components of its own.
  const std::size_t index = node.components().size() - 1;
  countComponent(*node.components()[index], where);
  // nlohmann::json keeps an object's keys sorted, so the fields are set in alphabetical order
  // whatever their order in the file.
  for (const auto& [key, value] : def.items()) {
    if (key == "type") continue;
    if (key == "enabled") {
      setEnabled(node, index, value, componentWhere(node, index));
      continue;
    }
    const FieldInfo* f = type->findField(key);
    if (!f) fail(componentWhere(node, index), "no field " + inQuotes(key));
    assign(node, index, *f, value);
  }
}

// Plain values go in now; references wait for the second pass, which sets them in the order they
// were met: an instance's override of a reference comes after the one its clone copied, and wins.
void Loader::assign(Node& node, std::size_t component, const FieldInfo& field, const json& value) {
  if (field.holdsReferences()) {
    addPending(Pending{&node, component, &field, &value});
    return;
  }
  if (auto err = setFieldFromJson(*node.components()[component], field, value, NodeFinder{}))
    fail(fieldWhere(node, component, field), *err);
}

// Every component's "enabled" key: a component can start switched off.
void Loader::setEnabled(Node& node, std::size_t component, const json& value,
                        const std::string& where) {
  if (!value.is_boolean())
    fail(where, std::string("\"enabled\" expects a bool, got ") + jsonKindName(value));
  node.components()[component]->setEnabled(value.get<bool>());
}

// Turns each selector into a node, a component and a field, then hands the value to assign like
// any field of a component, so references given here are queued too.
void Loader::applySet(Node& root, const json& set) {
  if (!set.is_object())
    fail(nodeWhere(root),
         std::string("\"set\" expects an object of \"path@Type.field\": value, got ") +
             jsonKindName(set));
  // Keys come sorted, which settles two selectors for one field: "@RigidBody.mass" sorts before
  // "@RigidBody[0].mass", so the second one's value stays.
  for (const auto& [key, value] : set.items()) {
    const std::string where = nodeWhere(root) + ": set " + inQuotes(key);
    FieldSelector s;
    if (auto err = parseFieldSelector(key, s)) fail(where, *err);
    Node* target = s.path.empty() ? &root : root.find(s.path);
    if (!target) fail(where, "no node " + inQuotes(s.path) + " inside the instance");
    Component* c = findComponent(*target, s.type, s.index);
    if (!c) {
      std::string what =
          "node " + inQuotes(target->path()) + " has no component " + inQuotes(s.type);
      if (s.index > 0) what += " at index " + std::to_string(s.index);
      fail(where, what);
    }
    // Turns the pointer back into an index, the form that assign and Pending use. The loop ends
    // because the component was found on this same node.
    std::size_t index = 0;
    while (target->components()[index].get() != c)
      ++index;
    // Handled before the field lookup, because "enabled" is a key of its own and not a reflected
    // field.
    if (s.field == "enabled") {
      setEnabled(*target, index, value, where);
      continue;
    }
    const FieldInfo* f = c->type().findField(s.field);
    if (!f)
      fail(where, "component " + inQuotes(c->type().name) + " has no field " + inQuotes(s.field));
    assign(*target, index, *f, value);
  }
}

// [SECTION] The second pass: references

void Loader::addPending(const Pending& p) {
  const Node* root = p.holder;
  while (root->parent())
    root = root->parent();
  // The size before push_back is the new entry's index. Entries copied into a clone that sits
  // inside another template are filed under that outer template, so its own clones inherit them in
  // turn.
  if (root->isTemplate()) templatePending_[root].push_back(pending_.size());
  pending_.push_back(p);
}

// A clone takes over its template's waiting references, held by the clone's own nodes, so that
// relative paths resolve inside the clone.
void Loader::copyPending(const Node& model, const CloneMap& copies) {
  const auto it = templatePending_.find(&model);
  if (it == templatePending_.end()) return;
  const std::vector<std::size_t> entries = it->second;  // addPending may grow the map
  for (std::size_t k : entries) {
    Pending p = pending_[k];
    p.holder = copies.copyOf(p.holder);  // held in the model's subtree: it has a copy
    addPending(p);
  }
}

// Runs in queue order, so the last entry for a field wins. The earlier ones are resolved too: a
// template's reference must be valid even where an instance overrides it.
void Loader::resolvePending() {
  for (const Pending& p : pending_) {
    Component& c = *p.holder->components()[p.component];
    if (auto err = setFieldFromJson(c, *p.field, *p.value, sceneFinder(scene_, p.holder)))
      fail(fieldWhere(*p.holder, p.component, *p.field), *err);
  }
}

// What fields bind by name (a button's operation) can only be checked once everything is set.
void Loader::checkBindings() const {
  auto check = [&](Node& n) {
    for (std::size_t i = 0; i < n.components().size(); ++i) {
      const Component& c = *n.components()[i];
      for (const FieldInfo* f : c.type().allFields())
        if (f->check)
          if (auto err = f->check(c)) fail(fieldWhere(n, i, *f), *err);
    }
  };
  // Templates are checked like live nodes, including those the scene held before this load.
  for (Node* t : scene_.templates())
    t->walk(check);
  scene_.forEachNode(check);
}

// [SECTION] Reading the file

}  // namespace

void loadSceneJson(Scene& scene, const json& doc, std::string_view sourceName) {
  Loader(scene, sourceName, scene.types()).load(doc);
}

void loadSceneFile(Scene& scene, const std::filesystem::path& file) {
  const std::string name = file.string();
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(file, ec);
  if (!std::filesystem::exists(status)) throw SceneFileError(name + ": no such file");
  if (!std::filesystem::is_regular_file(status))
    throw SceneFileError(name + ": is not a regular file, not a scene file");
  if (const std::uintmax_t size = std::filesystem::file_size(file, ec);
      !ec && size > kMaxSceneFileBytes)
    throw SceneFileError(name + ": is " + std::to_string(size) +
                         " bytes, more than a scene file may be (" +
                         std::to_string(kMaxSceneFileBytes >> 20) + " MB)");
  std::ifstream in(file, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in && !in.eof()) throw SceneFileError(name + ": cannot be read");

  loadSceneText(scene, text, name);
}

void loadSceneText(Scene& scene, std::string_view text, std::string_view sourceName) {
  json doc;
  // Parsing finishes before the scene is touched, so malformed text leaves the scene as it was.
  if (auto err = parseJsonText(text, kMaxSceneJsonDepth, /*comments=*/true, doc))
    throw SceneFileError(std::string(sourceName) + ": " + *err);
  loadSceneJson(scene, doc, sourceName);
}

}  // namespace gy
