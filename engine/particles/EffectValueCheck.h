#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

namespace engine {

// The kind of value each field of a particle component takes in an effect file, learned once from
// the components' own field declarations. The scene reader passes over a value of another kind in
// silence and the field keeps its default; an effect file that holds one (a number written as text,
// a list where a module goes) is damaged, so here it is refused with an error naming the file, the
// object, the field and the value, and removed.
class EffectValueCheck {
 public:
  // Checks the fields of a "ParticleSystem" or "VisualEffect" component on `object` of the effect
  // `file`; returns how many values were removed. Keys the component does not have are left alone.
  static int Check(std::string_view file, const std::string& object, const std::string& type, nlohmann::json& fields);
};

}  // namespace engine
