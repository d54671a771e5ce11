#pragma once
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <utility>

namespace framework {

// Reading members of a payload element: a member the element lacks keeps the value; a member of the
// wrong kind throws, so that the whole payload is rejected.
struct Payload {
  static constexpr const char* TYPE_MEMBER = "$type";
  static constexpr const char* TYPE_TAG = "AppModules";

  static void Read(const nlohmann::ordered_json& e, const char* name, bool& out) {
    auto it = e.find(name);
    if (it == e.end()) return;
    if (!it->is_boolean()) throw std::runtime_error(std::string("\"") + name + "\" is not a boolean");
    out = it->get<bool>();
  }
  template <typename Int>
  static void Read(const nlohmann::ordered_json& e, const char* name, Int& out) {
    auto it = e.find(name);
    if (it == e.end()) return;
    if (!it->is_number_integer()) throw std::runtime_error(std::string("\"") + name + "\" is not an integer");
    // A number the member cannot hold is refused, never wrapped.
    bool fits = it->is_number_unsigned()
                    ? it->get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<Int>::max())
                    : std::in_range<Int>(it->get<std::int64_t>());
    if (!fits) throw std::runtime_error(std::string("\"") + name + "\" is out of range: " + it->dump());
    out = it->get<Int>();
  }
  // The same for a member no payload of the game holds below `least` (a count, a score, a level
  // number): a smaller number is refused as out of range too.
  template <typename Int>
  static void ReadAtLeast(const nlohmann::ordered_json& e, const char* name, Int& out, Int least) {
    Int read = out;
    Read(e, name, read);
    if (read < least)
      throw std::runtime_error(std::string("\"") + name + "\" is out of range: " + std::to_string(read) +
                               " (at least " + std::to_string(least) + ")");
    out = read;
  }
};

}  // namespace framework
