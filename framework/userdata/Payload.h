#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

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
    out = it->get<Int>();
  }
};

}  // namespace framework
