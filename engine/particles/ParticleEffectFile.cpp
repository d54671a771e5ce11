/*
 * Cleans the particle components in a template's JSON before scene objects are made from it.
 * LoadTemplate loads the template and hands a copy of its tree to Check, which walks objects and
 * children and passes each particle component through a check of names and then one of values.
 * When nothing was removed the loaded template itself is used, otherwise a new one is built from
 * the cleaned tree. Either result is remembered for that loaded template.
 */
#include "engine/particles/ParticleEffectFile.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/core/SceneFile.h"
#include "engine/core/TypeInfo.h"
#include "engine/particles/EffectValueCheck.h"
#include "engine/particles/FieldKeyCollector.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/VisualEffect.h"

namespace engine {

namespace {

bool Known(const std::vector<std::string>& keys, const std::string& key) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// Learned from a probe on first use and kept for the rest of the program.
const FieldKeyCollector& VisualEffectKeys() {
  static const FieldKeyCollector* keys = [] {
    auto* collector = new FieldKeyCollector();
    VisualEffect probe;
    probe.Fields(*collector);
    return collector;
  }();
  return *keys;
}

// Names first, values second: the value check ignores keys it does not know, so those have to be
// dropped and logged here. The result is the sum of both passes.
int CheckComponent(std::string_view file, const std::string& object, const std::string& type, nlohmann::json& fields) {
  if (!fields.is_object()) return 0;
  int removed = 0;
  for (auto it = fields.begin(); it != fields.end();) {
    const std::string key = it.key();
    bool known =
        type == "ParticleSystem" ? Known(ParticleSystem::FieldKeys(), key) : Known(VisualEffectKeys().Fields(), key);
    if (!known) {
      Log::Warning("effect \"{}\": {} on \"{}\": unknown module \"{}\" skipped", file, type, object, key);
      it = fields.erase(it);
      ++removed;
      continue;
    }
    // The names inside a module are checked for ParticleSystem alone. A field with no known inner
    // names is passed over, as otherwise each key in it would count as unknown.
    if (type == "ParticleSystem" && it->is_object()) {
      const auto& keys = ParticleSystem::ModuleKeys(key);
      if (!keys.empty())
        for (auto inner = it->begin(); inner != it->end();) {
          if (!Known(keys, inner.key())) {
            Log::Warning("effect \"{}\": {} on \"{}\": module \"{}\" has no key \"{}\"; skipped", file, type, object,
                         key, inner.key());
            inner = it->erase(inner);
            ++removed;
          } else {
            ++inner;
          }
        }
    }
    ++it;
  }
  return removed + EffectValueCheck::Check(file, object, type, fields);
}

// The root has depth 1. Objects deeper than the scene reader's limit are not entered, which also
// bounds the recursion. An object without a text name is logged under an empty one.
int CheckObject(std::string_view file, nlohmann::json& o, int depth) {
  if (!o.is_object() || depth > SceneFile::MAX_TREE_DEPTH) return 0;
  int removed = 0;
  std::string name = o.contains("name") && o["name"].is_string() ? o["name"].get<std::string>() : std::string();
  if (auto c = o.find("components"); c != o.end() && c->is_array())
    for (auto& component : *c) {
      if (!component.is_object() || !component.contains("type") || !component["type"].is_string()) continue;
      std::string type = component["type"].get<std::string>();
      if (type != "ParticleSystem" && type != "VisualEffect") continue;
      // A component without "fields" has nothing to check and keeps its defaults.
      if (auto f = component.find("fields"); f != component.end()) removed += CheckComponent(file, name, type, *f);
    }
  if (auto ch = o.find("children"); ch != o.end() && ch->is_array())
    for (auto& child : *ch) removed += CheckObject(file, child, depth + 1);
  return removed;
}

}  // namespace

int ParticleEffectFile::Check(std::string_view name, nlohmann::json& tree) { return CheckObject(name, tree, 1); }

std::shared_ptr<const Template> ParticleEffectFile::LoadTemplate(std::string_view name) {
  auto loaded = Template::Load(name);
  if (!loaded) return nullptr;
  // A file with unknown parts is checked (and logged) once per loaded template.
  static auto* checked =
      new std::unordered_map<const Template*,
                             std::pair<std::shared_ptr<const Template>, std::shared_ptr<const Template>>>();
  // The key is the template's address. The entry also holds the loaded template, so that address
  // cannot pass to another template while the entry exists.
  if (auto it = checked->find(loaded.get()); it != checked->end()) return it->second.second;
  // Works on a copy, so the loaded template keeps its tree as it was read.
  nlohmann::json tree = loaded->Tree();
  std::shared_ptr<const Template> result =
      Check(name, tree) == 0 ? loaded : Template::FromJson(std::string(name), std::move(tree));
  (*checked)[loaded.get()] = {loaded, result};
  return result;
}

void RegisterParticleTypes() { TypeRegistry::Register<ParticleSystem, VisualEffect>(); }

}  // namespace engine
