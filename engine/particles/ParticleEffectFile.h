#pragma once
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

namespace engine {

class Template;

// Effect templates (assets/templates/<name>.json) with a look at their particle parts first: a
// ParticleSystem or VisualEffect field (module) or module key the program does not know is logged
// with the file's name and skipped; a value of the wrong kind (a number written as text) is refused
// with an error naming the file, the field and the value, and the field keeps its default; values
// out of range are clamped by the components as they are read, with a warning naming the object.
class ParticleEffectFile {
 public:
  // The template, checked once per load; none (logged) when the file is missing or malformed.
  static std::shared_ptr<const Template> LoadTemplate(std::string_view name);
  // Logs and removes the unknown modules and keys and the values of the wrong kind of every
  // particle component in `tree`; returns how many were removed.
  static int Check(std::string_view name, nlohmann::json& tree);
};

// Registers ParticleSystem and VisualEffect for scene and template files.
void RegisterParticleTypes();

}  // namespace engine
