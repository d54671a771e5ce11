#pragma once
#include <any>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

// What the program knows of a class: its name, its direct bases and, for concrete classes with a
// parameterless constructor, a factory. Classes declare themselves with HN_ROOT_TYPE or HN_TYPE.
class TypeInfo {
 public:
  const std::string& Name() const { return _name; }
  const std::vector<const TypeInfo*>& Bases() const { return _bases; }
  bool IsAbstract() const { return _abstract; }
  bool CanCreate() const { return _factory.has_value(); }
  // True for the type itself and for every type it derives from, directly or not.
  bool IsAssignableTo(const TypeInfo& base) const;

  // A new instance, as the root class it was declared under; none for abstract types.
  template <typename Root>
  std::unique_ptr<Root> Create() const {
    if (const auto* f = std::any_cast<std::function<std::unique_ptr<Root>()>>(&_factory)) return (*f)();
    return nullptr;
  }

  template <typename T, typename... Bases>
  static TypeInfo Make(const char* name) {
    TypeInfo info;
    info._name = name;
    (info._bases.push_back(&Bases::StaticType()), ...);
    info._abstract = std::is_abstract_v<T>;
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
      using Root = typename T::RootType;
      info._factory = std::function<std::unique_ptr<Root>()>([] { return std::unique_ptr<Root>(new T()); });
    }
    return info;
  }

 private:
  std::string _name;
  std::vector<const TypeInfo*> _bases;
  bool _abstract = false;
  std::any _factory;
};

// The classes the program registered, in registration order: each library registers its classes in
// declaration order, libraries register in load order (engine, framework, game).
class TypeRegistry {
 public:
  // Adds the type once; a second registration of the same type changes nothing.
  static void Register(const TypeInfo& type);
  template <typename... T>
  static void Register() {
    (Register(T::StaticType()), ...);
  }
  // By name, through a hash map; the first type registered under a name.
  static const TypeInfo* Find(std::string_view name);
  static const std::vector<const TypeInfo*>& All();
  // Every registered type assignable to `base` (the base itself included), in registry order.
  static std::vector<const TypeInfo*> AssignableTo(const TypeInfo& base);
};

namespace detail {
template <typename First, typename... Rest>
struct FirstOf {
  using Type = First;
};
}  // namespace detail

}  // namespace engine

// Declares a class that starts a family of reflected types (its factory creates this class).
// Put it first in the class body; what follows it is public.
#define HN_ROOT_TYPE(Class)                                                         \
 public:                                                                            \
  using RootType = Class;                                                           \
  static const ::engine::TypeInfo& StaticType() {                                   \
    static const ::engine::TypeInfo info = ::engine::TypeInfo::Make<Class>(#Class); \
    return info;                                                                    \
  }                                                                                 \
  virtual const ::engine::TypeInfo& GetType() const { return StaticType(); }

// Declares a reflected class and its bases (the first base names the family).
// Put it first in the class body; what follows it is public.
#define HN_TYPE(Class, ...)                                                                      \
 public:                                                                                         \
  using RootType = typename ::engine::detail::FirstOf<__VA_ARGS__>::Type::RootType;              \
  static const ::engine::TypeInfo& StaticType() {                                                \
    static const ::engine::TypeInfo info = ::engine::TypeInfo::Make<Class, __VA_ARGS__>(#Class); \
    return info;                                                                                 \
  }                                                                                              \
  const ::engine::TypeInfo& GetType() const override { return StaticType(); }
