#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace engine {

// One argument of a composite format.
class FormatArg {
 public:
  template <typename T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>, int> = 0>
  FormatArg(T v) : _value(static_cast<std::int64_t>(v)) {}                // NOLINT(google-explicit-constructor)
  FormatArg(bool v) : _value(v) {}                                        // NOLINT(google-explicit-constructor)
  FormatArg(float v) : _value(static_cast<double>(v)), _isFloat(true) {}  // NOLINT(google-explicit-constructor)
  FormatArg(double v) : _value(v) {}                                      // NOLINT(google-explicit-constructor)
  FormatArg(const char* v) : _value(std::string(v)) {}                    // NOLINT(google-explicit-constructor)
  FormatArg(std::string v) : _value(std::move(v)) {}                      // NOLINT(google-explicit-constructor)
  FormatArg(std::string_view v) : _value(std::string(v)) {}               // NOLINT(google-explicit-constructor)

  // The argument written with a standard or custom numeric format ("F2", "N0", "D3", "P0", "0.00").
  std::string ToString(std::string_view pattern) const;

 private:
  std::variant<std::int64_t, bool, double, std::string> _value;
  bool _isFloat = false;
};

// Composite formatting: "{0}", "{1:F2}", "{0,5}", "{0,-5:D2}", with "{{" and "}}" for braces.
// A placeholder whose index has no argument is left as it stands and logged as an error.
std::string FormatComposite(std::string_view format, std::span<const FormatArg> args);
// The same, appended to `out`. Numbers and short texts need no heap of their own, so a text
// formatted into a string that has the room allocates nothing.
void AppendFormatComposite(std::string& out, std::string_view format, std::span<const FormatArg> args);

template <typename... A>
std::string Format(std::string_view format, A&&... args) {
  const std::array<FormatArg, sizeof...(A)> list{FormatArg(std::forward<A>(args))...};
  return FormatComposite(format, list);
}

}  // namespace engine
