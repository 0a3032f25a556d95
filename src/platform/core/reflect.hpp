#pragma once
// Reflection: one table per component class of its fields and operations. The scene loader, the
// scenario runner, buttons, animation events and clones all reach a component through this one
// table. A class fills its table in one `describe` function (see GY_COMPONENT in component.hpp):
//
//   void towcar::describe(gy::TypeBuilder<towcar>& t) {
//     t.field("speed", &towcar::speed)
//         .property("load", &towcar::load, &towcar::setLoad)  // a field read and written by calls
//         .op("puton", &towcar::puton)
//         .routine("unload", &towcar::unload);
//   }
//
// Game code starts its own delayed calls and routines by member pointer (Component::invoke), so a
// misspelt name does not compile; names are for what scene files and scripts bind.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/routine.hpp"
#include "platform/core/value.hpp"

namespace gy {

class Component;
class Node;
struct TypeInfo;

struct FieldInfo {
  std::string_view name;
  ValueKind kind;
  ValueKind element = ValueKind::Int;  // for lists
  const TypeInfo* refType = nullptr;   // for component references (and lists of them)
  std::function<Value(const Component&)> get;
  // Returns an error message when the value does not fit the field; the field is then unchanged.
  std::function<std::optional<std::string>(Component&, const Value&)> set;
  // For fields that bind something by name (a button's operation): checks, once the scene has
  // loaded and every reference is set, that the name can be used; returns the problem if not.
  std::function<std::optional<std::string>(const Component&)> check;

  // Whether the value holds node or component references (directly or in a list).
  bool holdsReferences() const {
    auto isRef = [](ValueKind k) {
      return k == ValueKind::NodeRef || k == ValueKind::ComponentRef;
    };
    return isRef(kind) || (kind == ValueKind::List && isRef(element));
  }
};

struct OpInfo {
  std::string_view name;
  std::function<void(Component&)> call;            // plain operations
  std::function<Routine(Component&)> makeRoutine;  // timed routines (started by name)
  bool isRoutine() const { return static_cast<bool>(makeRoutine); }
};

struct TypeInfo {
  std::string_view name;
  const TypeInfo* base = nullptr;
  std::function<std::unique_ptr<Component>()> create;  // empty for abstract classes
  std::vector<FieldInfo> fields;
  std::vector<OpInfo> ops;
  // The class (or a base below Component) has an update or a fixed update of its own: the frame
  // loop calls only those that do.
  bool updates = false;
  bool fixedUpdates = false;

  const FieldInfo* findField(std::string_view n) const;
  const OpInfo* findOp(std::string_view n) const;
  // Every field, base classes first.
  std::vector<const FieldInfo*> allFields() const;
  // This class is `other` or derives from it: the one type test (Component::is, Component::as).
  bool derivesFrom(const TypeInfo& other) const;
};

// A field of a node itself rather than of a component, named by scene files and scripts like a
// component's field (the node's own are in scenefile/node_fields.hpp).
struct NodeField {
  FieldInfo info;  // the name, and the kind a value converts by; get and set work on a Node:
  Value (*get)(const Node&) = nullptr;
  void (*set)(Node&, const Value&) = nullptr;  // null for fields that can only be read
  bool writable() const { return set != nullptr; }
};

// The classes a scene file may name, by name. Each facility and each game folder registers its
// own (registerPhysicsTypes, registerPlayerTypes...); the scene holds the registry it loads with.
class TypeRegistry {
 public:
  template <class T>
  void add() {
    add(T::staticType());
  }
  void add(const TypeInfo& type);
  const TypeInfo* find(std::string_view name) const;

  // A facility's bound on how many components of a class (or of classes derived from it) one
  // scene file may hold: the physics' colliders, say. The scene loader refuses a file beyond it.
  struct Limit {
    const TypeInfo* type;
    std::size_t most;
  };
  void limit(const TypeInfo& type, std::size_t most) { limits_.push_back({&type, most}); }
  const std::vector<Limit>& limits() const { return limits_; }

  // A node field a facility adds to the node's own, for what the facility keeps on the node's
  // components: ui's "text", the label a node shows. Scene files and scripts see it last.
  void addNodeField(NodeField field) { nodeFields_.push_back(std::move(field)); }
  const std::vector<NodeField>& nodeFields() const { return nodeFields_; }

 private:
  std::map<std::string, const TypeInfo*, std::less<>> types_;
  std::vector<Limit> limits_;
  std::vector<NodeField> nodeFields_;
};

// [SECTION] Value conversion per field type

template <class T>
struct FieldTraits;

std::optional<std::string> mismatch(ValueKind expected, const Value& v);

template <>
struct FieldTraits<bool> {
  static constexpr ValueKind kind = ValueKind::Bool;
  static Value get(bool v) { return v; }
  static std::optional<std::string> set(bool& out, const Value& v) {
    if (auto b = v.as<bool>()) return out = *b, std::nullopt;
    return mismatch(kind, v);
  }
};

template <>
struct FieldTraits<int> {
  static constexpr ValueKind kind = ValueKind::Int;
  static Value get(int v) { return v; }
  static std::optional<std::string> set(int& out, const Value& v);
};

template <>
struct FieldTraits<float> {
  static constexpr ValueKind kind = ValueKind::Float;
  static Value get(float v) { return v; }
  static std::optional<std::string> set(float& out, const Value& v);
};

template <>
struct FieldTraits<std::string> {
  static constexpr ValueKind kind = ValueKind::String;
  static Value get(const std::string& v) { return v; }
  static std::optional<std::string> set(std::string& out, const Value& v) {
    if (auto s = v.as<std::string>()) return out = *s, std::nullopt;
    return mismatch(kind, v);
  }
};

template <>
struct FieldTraits<glm::vec3> {
  static constexpr ValueKind kind = ValueKind::Vec3;
  static Value get(glm::vec3 v) { return v; }
  static std::optional<std::string> set(glm::vec3& out, const Value& v) {
    if (auto p = v.as<glm::vec3>()) return out = *p, std::nullopt;
    return mismatch(kind, v);
  }
};

template <>
struct FieldTraits<glm::quat> {
  static constexpr ValueKind kind = ValueKind::Rotation;
  static Value get(glm::quat v) { return v; }
  static std::optional<std::string> set(glm::quat& out, const Value& v) {
    if (auto p = v.as<glm::quat>()) return out = *p, std::nullopt;
    return mismatch(kind, v);
  }
};

template <>
struct FieldTraits<NodeRef> {
  static constexpr ValueKind kind = ValueKind::NodeRef;
  static Value get(NodeRef v) { return v; }
  static std::optional<std::string> set(NodeRef& out, const Value& v) {
    if (auto p = v.as<NodeRef>()) return out = *p, std::nullopt;
    if (v.is<std::monostate>()) return out = NodeRef{}, std::nullopt;
    return mismatch(kind, v);
  }
};

std::optional<std::string> setComponentRef(ComponentHandle& out, const TypeInfo& type,
                                           const Value& v);

// Structured data as such; fields of a structured C++ type give FieldTraits of their own that
// parse the text (the Animator's states and clips).
template <>
struct FieldTraits<JsonText> {
  static constexpr ValueKind kind = ValueKind::Json;
  static Value get(const JsonText& v) { return v; }
  static std::optional<std::string> set(JsonText& out, const Value& v) {
    if (auto p = v.as<JsonText>()) return out = *p, std::nullopt;
    return mismatch(kind, v);
  }
};

template <class C>
struct FieldTraits<Ref<C>> {
  static constexpr ValueKind kind = ValueKind::ComponentRef;
  static const TypeInfo* refType() { return &C::staticType(); }
  static Value get(const Ref<C>& v) { return v.handle(); }
  static std::optional<std::string> set(Ref<C>& out, const Value& v) {
    ComponentHandle h;
    if (auto err = setComponentRef(h, C::staticType(), v)) return err;
    out = Ref<C>(static_cast<C*>(h.get()));
    return std::nullopt;
  }
};

template <class E>
struct FieldTraits<std::vector<E>> {
  static constexpr ValueKind kind = ValueKind::List;
  static Value get(const std::vector<E>& v) {
    ValueList list;
    list.reserve(v.size());
    for (const auto& e : v)
      list.push_back(FieldTraits<E>::get(e));
    return list;
  }
  static std::optional<std::string> set(std::vector<E>& out, const Value& v) {
    auto list = v.as<ValueList>();
    if (!list) return mismatch(kind, v);
    std::vector<E> result(list->size());
    for (std::size_t i = 0; i < list->size(); ++i)
      if (auto err = FieldTraits<E>::set(result[i], (*list)[i]))
        return "element " + std::to_string(i) + ": " + *err;
    out = std::move(result);
    return std::nullopt;
  }
};

template <class T>
concept HasRefType = requires {
  T::refType();
};

// [SECTION] The builder a component class uses for its table

template <class T>
class TypeBuilder {
 public:
  // The table of T: its name, its base's table, then what T::describe lists.
  static TypeInfo build(std::string_view name) {
    using Base = typename T::Super;
    static_assert(std::is_base_of_v<Base, T> && !std::is_same_v<Base, T>,
                  "GY_COMPONENT(T, Base): Base must be the class T derives from");
    TypeBuilder b(name);
    b.info_.base = &Base::staticType();
    // &T::update names the class that declares the function T inherits: Component's own, an
    // empty one, unless T or a base in between has one.
    b.info_.updates = !std::is_same_v<decltype(&T::update), void (Component::*)()>;
    b.info_.fixedUpdates = !std::is_same_v<decltype(&T::fixedUpdate), void (Component::*)()>;
    T::describe(b);
    return std::move(b.info_);
  }

  template <class M>
  TypeBuilder& field(std::string_view name, M T::*member) {
    FieldInfo& f = add<M>(name);
    f.get = [member](const Component& c) {
      return FieldTraits<M>::get(static_cast<const T&>(c).*member);
    };
    f.set = [member](Component& c, const Value& v) {
      return FieldTraits<M>::set(static_cast<T&>(c).*member, v);
    };
    return *this;
  }

  // A field behind a getter and a setter, so that scene files and scripts get what the setter
  // does (a clamp, say).
  template <class G, class S>
  TypeBuilder& property(std::string_view name, G (T::*getter)() const, void (T::*setter)(S)) {
    using M = std::remove_cvref_t<G>;
    FieldInfo& f = add<M>(name);
    f.get = [getter](const Component& c) {
      return FieldTraits<M>::get((static_cast<const T&>(c).*getter)());
    };
    f.set = [getter, setter](Component& c, const Value& v) {
      M value = (static_cast<const T&>(c).*getter)();
      auto err = FieldTraits<M>::set(value, v);
      if (!err) (static_cast<T&>(c).*setter)(std::move(value));
      return err;
    };
    return *this;
  }

  // Adds a load-time check to the field listed last (see FieldInfo::check).
  TypeBuilder& checked(std::function<std::optional<std::string>(const T&)> check) {
    info_.fields.back().check = [check = std::move(check)](const Component& c) {
      return check(static_cast<const T&>(c));
    };
    return *this;
  }

  TypeBuilder& op(std::string_view name, void (T::*fn)()) {
    info_.ops.push_back(OpInfo{name, [fn](Component& c) { (static_cast<T&>(c).*fn)(); }, {}});
    return *this;
  }

  TypeBuilder& routine(std::string_view name, Routine (T::*fn)()) {
    info_.ops.push_back(
        OpInfo{name, {}, [fn](Component& c) { return (static_cast<T&>(c).*fn)(); }});
    return *this;
  }

 private:
  explicit TypeBuilder(std::string_view name) {
    info_.name = name;
    if constexpr (!std::is_abstract_v<T>) info_.create = [] { return std::make_unique<T>(); };
  }

  template <class M>
  FieldInfo& add(std::string_view name) {
    using Traits = FieldTraits<M>;
    FieldInfo& f = info_.fields.emplace_back();
    f.name = name;
    f.kind = Traits::kind;
    if constexpr (Traits::kind == ValueKind::List) {
      using E = typename M::value_type;
      f.element = FieldTraits<E>::kind;
      if constexpr (HasRefType<FieldTraits<E>>) f.refType = FieldTraits<E>::refType();
    }
    if constexpr (HasRefType<Traits>) f.refType = Traits::refType();
    return f;
  }

  TypeInfo info_;
};

}  // namespace gy
