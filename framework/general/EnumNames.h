#pragma once
#include <array>
#include <concepts>
#include <cstddef>
#include <type_traits>

namespace framework {

// The declared names of an enumeration, which C++ cannot list by itself. An enumeration that
// HelperRandom::Enum should draw from specialises this template in namespace framework, in one of
// two ways:
//
//   template <> struct EnumNames<EColor> {
//     // One entry per declared name, in declaration order: a value declared under two names is
//     // listed twice.
//     static constexpr std::array VALUES{EColor::Red, EColor::Green, EColor::Crimson /* = Red */};
//   };
//
//   template <> struct EnumNames<EDirection> {
//     // The names are exactly the values 0 .. COUNT - 1, one name each.
//     static constexpr int COUNT = 4;
//   };
template <typename T>
struct EnumNames;

template <typename T>
concept EnumWithNameList = std::is_enum_v<T> && requires {
  { EnumNames<T>::VALUES.size() } -> std::convertible_to<std::size_t>;
  { EnumNames<T>::VALUES[0] } -> std::convertible_to<T>;
};

template <typename T>
concept EnumWithNameCount = std::is_enum_v<T> && requires {
  { EnumNames<T>::COUNT } -> std::convertible_to<int>;
};

}  // namespace framework
