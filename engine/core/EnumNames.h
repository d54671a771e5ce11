#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The names of an enumeration's values, for scene files. Declare them next to the enumeration, in
// its namespace:
//   enum class ELightType { Spot = 0, Directional = 1, Point = 2 };
//   HN_ENUM_NAMES(ELightType, Spot, Directional, Point)
// A scene file then holds "_type": "Directional"; reading takes the name or the number.
struct EnumName {
  std::int64_t value;
  const char* name;
};
class EnumTable {
 public:
  template <std::size_t N>
  constexpr EnumTable(const char* type, const EnumName (&names)[N]) : _type(type), _names(names), _count(N) {}
  const char* TypeName() const { return _type; }
  // nullptr for a value without a name.
  const char* NameOf(std::int64_t value) const;
  std::optional<std::int64_t> ValueOf(std::string_view name) const;
  // "Spot, Directional, Point", for errors.
  std::string List() const;

 private:
  const char* _type;
  const EnumName* _names;
  std::size_t _count;
};

}  // namespace engine

#define HN_ENUM_NAME_ENTRY_(E, v) ::engine::EnumName{static_cast<std::int64_t>(E::v), #v},
#define HN_ENUM_PARENS_ ()
#define HN_ENUM_EXPAND_(...) HN_ENUM_EXPAND3_(HN_ENUM_EXPAND3_(HN_ENUM_EXPAND3_(HN_ENUM_EXPAND3_(__VA_ARGS__))))
#define HN_ENUM_EXPAND3_(...) HN_ENUM_EXPAND2_(HN_ENUM_EXPAND2_(HN_ENUM_EXPAND2_(HN_ENUM_EXPAND2_(__VA_ARGS__))))
#define HN_ENUM_EXPAND2_(...) HN_ENUM_EXPAND1_(HN_ENUM_EXPAND1_(HN_ENUM_EXPAND1_(HN_ENUM_EXPAND1_(__VA_ARGS__))))
#define HN_ENUM_EXPAND1_(...) __VA_ARGS__
#define HN_ENUM_FOR_EACH_(E, ...) __VA_OPT__(HN_ENUM_EXPAND_(HN_ENUM_FOR_EACH_STEP_(E, __VA_ARGS__)))
#define HN_ENUM_FOR_EACH_STEP_(E, v, ...) \
  HN_ENUM_NAME_ENTRY_(E, v) __VA_OPT__(HN_ENUM_FOR_EACH_AGAIN_ HN_ENUM_PARENS_(E, __VA_ARGS__))
#define HN_ENUM_FOR_EACH_AGAIN_() HN_ENUM_FOR_EACH_STEP_

// Names the values of enumeration E for scene files (see EnumTable). Use it in E's namespace.
#define HN_ENUM_NAMES(E, ...)                                                          \
  [[maybe_unused]] inline const ::engine::EnumTable& HnEnumNames(E) {                  \
    static constexpr ::engine::EnumName NAMES[] = {HN_ENUM_FOR_EACH_(E, __VA_ARGS__)}; \
    static constexpr ::engine::EnumTable TABLE(#E, NAMES);                             \
    return TABLE;                                                                      \
  }
