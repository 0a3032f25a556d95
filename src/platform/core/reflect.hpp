#pragma once
// Reflection: one table per component class of its fields and operations. The scene loader, the
// scenario runner, buttons, animation events, delayed calls and timed routines started by name
// all reach a component through this one table.
//
//   const gy::TypeInfo& towcar::staticType() {
//     static const gy::TypeInfo info = gy::TypeBuilder<towcar>("towcar")
//         .field("speed", &towcar::speed)
//         .op("puton", &towcar::puton)
//         .routine("unload", &towcar::unload);
//     return info;
//   }

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/routine.hpp"
#include "platform/core/value.hpp"

namespace gy {

class Component;
struct TypeInfo;

struct FieldInfo {
  std::string_view name;
  ValueKind kind;
  ValueKind element = ValueKind::Int;  // for lists
  const TypeInfo* refType = nullptr;   // for component references (and lists of them)
  std::function<Value(const Component&)> get;
  // Returns an error message when the value does not fit the field; the field is then unchanged.
  std::function<std::optional<std::string>(Component&, const Value&)> set;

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
  std::function<bool(const Component&)> isInstance;  // the object is this class or derives from it

  const FieldInfo* findField(std::string_view n) const;
  const OpInfo* findOp(std::string_view n) const;
  // Every field, base classes first.
  std::vector<const FieldInfo*> allFields() const;
  bool derivesFrom(const TypeInfo& other) const;
};

// The classes a scene file may name, by name. Filled explicitly at start-up.
class TypeRegistry {
 public:
  template <class T>
  void add() {
    add(T::staticType());
  }
  void add(const TypeInfo& type);
  const TypeInfo* find(std::string_view name) const;

 private:
  std::map<std::string, const TypeInfo*, std::less<>> types_;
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
  explicit TypeBuilder(std::string_view name) {
    info_.name = name;
    info_.isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
    if constexpr (!std::is_abstract_v<T>) info_.create = [] { return std::make_unique<T>(); };
  }

  template <class B>
  TypeBuilder& base() {
    info_.base = &B::staticType();
    return *this;
  }

  template <class M>
  TypeBuilder& field(std::string_view name, M T::*member) {
    using Traits = FieldTraits<M>;
    FieldInfo f;
    f.name = name;
    f.kind = Traits::kind;
    if constexpr (Traits::kind == ValueKind::List) {
      using E = typename M::value_type;
      f.element = FieldTraits<E>::kind;
      if constexpr (HasRefType<FieldTraits<E>>) f.refType = FieldTraits<E>::refType();
    }
    if constexpr (HasRefType<Traits>) f.refType = Traits::refType();
    f.get = [member](const Component& c) { return Traits::get(static_cast<const T&>(c).*member); };
    f.set = [member](Component& c, const Value& v) {
      return Traits::set(static_cast<T&>(c).*member, v);
    };
    info_.fields.push_back(std::move(f));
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

  operator TypeInfo() { return std::move(info_); }  // NOLINT: the finished table

 private:
  TypeInfo info_;
};

}  // namespace gy
