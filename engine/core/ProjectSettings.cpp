#include "engine/core/ProjectSettings.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Assets.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
struct Loaded {
  std::filesystem::path file;
  bool hooked = false;
  std::vector<std::string> tags{"Untagged"};
};
Loaded& L() {
  static Loaded l;
  return l;
}

bool Apply(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) {
    Log::Error("project settings {} cannot be opened", file.string());
    return false;
  }
  nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    Log::Error("project settings {} are not a JSON object", file.string());
    return false;
  }
  try {
    if (j.contains("layers"))
      for (auto& [index, name] : j["layers"].items()) Layers::SetLayerName(std::stoi(index), name.get<std::string>());
    if (j.contains("tags")) L().tags = j["tags"].get<std::vector<std::string>>();
    if (j.contains("fixedTimeStep")) Time::SetFixedDeltaTime(j["fixedTimeStep"].get<float>());
    if (j.contains("maximumDeltaTime")) Time::SetMaximumDeltaTime(j["maximumDeltaTime"].get<float>());
  } catch (const std::exception& e) {
    Log::Error("project settings {}: {}", file.string(), e.what());
    return false;
  }
  return true;
}
}  // namespace

bool ProjectSettings::Load(const std::filesystem::path& file) {
  Loaded& l = L();
  std::filesystem::path chosen = file.empty() ? Assets::Root() / "settings" / "Project.json" : file;
  if (!Apply(chosen)) return false;
  l.file = chosen;  // the last file that applied is the one resets apply again
  if (!l.hooked) {
    l.hooked = true;
    PlayerLoop::AddResetHook([] {
      if (!L().file.empty()) Apply(L().file);
    });
  }
  return true;
}

const std::vector<std::string>& ProjectSettings::Tags() { return L().tags; }

}  // namespace engine
