/*
 * Reads the project's JSON settings into one process-wide record and pushes the parts that other
 * systems hold into those systems. Load has Read build a complete candidate first, so a file
 * refused halfway changes nothing. It then replaces the shared record and hands on layer names,
 * sorting layers and time steps from it. The accessors return what the record holds, which is the
 * built-in defaults until a load succeeds.
 */
#include "engine/core/ProjectSettings.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Assets.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
struct Settings {
  std::string productName = "High Noon";
  std::string javaPlayerClass;
  std::vector<std::string> tags{"Untagged"};
  std::array<std::string, 32> layers{};
  std::vector<SortingLayer> sortingLayers{{SortingLayer::DEFAULT_NAME, SortingLayer::DEFAULT_ID, 0}};
  std::optional<float> fixedTimeStep;
  std::optional<float> maximumDeltaTime;
};
// Built at first use, so the accessors work before a load. References they return point into this
// object and show the new values after a later Load.
Settings& Loaded() {
  static Settings s;
  return s;
}

std::optional<Settings> Read(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) {
    Log::Error("project settings {} cannot be opened", file.string());
    return std::nullopt;
  }
  // With exceptions turned off a syntax error gives a discarded value, which the next check
  // refuses together with valid JSON that is not an object.
  nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    Log::Error("project settings {} are not a JSON object", file.string());
    return std::nullopt;
  }
  // Starts from the current settings, so a key missing from the file keeps its present value,
  // which may come from an earlier load.
  Settings s = Loaded();
  // Values of the wrong type, missing sorting layer members and layer keys that are not numbers
  // throw in here and end as a logged refusal.
  try {
    if (j.contains("productName")) s.productName = j["productName"].get<std::string>();
    if (j.contains("javaPlayerClass")) s.javaPlayerClass = j["javaPlayerClass"].get<std::string>();
    if (j.contains("layers"))
      for (auto& [index, name] : j["layers"].items()) {
        int layer = std::stoi(index);
        if (layer < 0 || layer >= Layers::COUNT) {
          Log::Error("project settings {}: layer {} is outside 0..31", file.string(), layer);
          return std::nullopt;
        }
        s.layers[static_cast<std::size_t>(layer)] = name.get<std::string>();
      }
    if (j.contains("sortingLayers")) {
      // A list in the file replaces the previous one whole, whereas layer names above are
      // overwritten one index at a time.
      s.sortingLayers.clear();
      for (const auto& l : j["sortingLayers"])
        s.sortingLayers.push_back({l.at("name").get<std::string>(), l.at("id").get<int>(), l.at("value").get<int>()});
      std::string error;
      if (!SortingLayer::Validate(s.sortingLayers, error)) {
        Log::Error("project settings {}: {}", file.string(), error);
        return std::nullopt;
      }
    }
    if (j.contains("tags")) s.tags = j["tags"].get<std::vector<std::string>>();
    if (j.contains("fixedTimeStep")) s.fixedTimeStep = j["fixedTimeStep"].get<float>();
    if (j.contains("maximumDeltaTime")) s.maximumDeltaTime = j["maximumDeltaTime"].get<float>();
  } catch (const std::exception& e) {
    Log::Error("project settings {}: {}", file.string(), e.what());
    return std::nullopt;
  }
  return s;
}
}  // namespace

bool ProjectSettings::Load(const std::filesystem::path& file) {
  std::filesystem::path chosen = file.empty() ? Assets::Root() / "settings" / "Project.json" : file;
  std::optional<Settings> read = Read(chosen);
  if (!read) return false;
  Loaded() = std::move(*read);
  const Settings& s = Loaded();
  for (int i = 0; i < Layers::COUNT; ++i)
    if (!s.layers[static_cast<std::size_t>(i)].empty()) Layers::SetLayerName(i, s.layers[static_cast<std::size_t>(i)]);
  std::string ignored;  // checked when read
  SortingLayer::SetLayers(s.sortingLayers, ignored);
  // A time step the file leaves out stays empty, and the clock keeps the value it has.
  if (s.fixedTimeStep) Time::SetFixedDeltaTime(*s.fixedTimeStep);
  if (s.maximumDeltaTime) Time::SetMaximumDeltaTime(*s.maximumDeltaTime);
  return true;
}

const std::vector<std::string>& ProjectSettings::Tags() { return Loaded().tags; }
const std::string& ProjectSettings::ProductName() { return Loaded().productName; }
const std::string& ProjectSettings::JavaPlayerClass() { return Loaded().javaPlayerClass; }
const std::array<std::string, 32>& ProjectSettings::LayerNames() { return Loaded().layers; }
const std::vector<SortingLayer>& ProjectSettings::SortingLayers() { return Loaded().sortingLayers; }
std::optional<float> ProjectSettings::FixedTimeStep() { return Loaded().fixedTimeStep; }
std::optional<float> ProjectSettings::MaximumDeltaTime() { return Loaded().maximumDeltaTime; }

}  // namespace engine
