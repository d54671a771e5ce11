// highnoon-assets: writes the generated assets. Run it after changing the generators and commit
// what it writes:  highnoon-assets --out assets
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "app/assetgen/AssetFile.h"
#include "app/assetgen/CharacterGenerator.h"
#include "app/assetgen/EffectGenerator.h"
#include "app/assetgen/EnvironmentGenerator.h"
#include "app/assetgen/MainSceneGenerator.h"
#include "app/assetgen/SoundGenerator.h"
#include "app/assetgen/UiAtlasGenerator.h"
#include "app/assetgen/UiSceneGenerator.h"
#include "engine/core/ProjectSettings.h"
#include "engine/ui/SdfFont.h"

// The steps run in a fixed order and the first failure ends the run with 1, leaving the files
// already written where they are. An unknown option gives 2 before anything is written.
int main(int argc, char** argv) {
  std::filesystem::path out = "assets";
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    // The value must follow as its own argument. A last "--out" with nothing after it fails this
    // test and ends in the unknown option branch with 2. When given twice, the later folder wins.
    if (a == "--out" && i + 1 < argc) {
      out = argv[++i];
    } else if (a == "--help" || a == "-h") {
      std::puts(
          "usage: highnoon-assets [--out ASSETS_DIR]\n  writes scenes/Environment_00.json ... Environment_09.json and "
          "their "
          "props' models (props/*.glb),\n  "
          "the sounds and music of audio/,\n  the character templates, their clips (animation/clips) and controllers "
          "(animation),\n  "
          "ui/ui.png and ui.json, the UI font's distance atlas (fonts/ui.sdf), scenes/LevelScreens.json,\n  "
          "the effect templates (templates/Fx_*.json), scenes/Main.json");
      return 0;
    } else {
      std::fprintf(stderr, "highnoon-assets: unknown option %s\n", argv[i]);
      return 2;
    }
  }
  // The scene files of the loop below go straight into this folder, and that loop makes only the
  // folders of the models. An existing folder is no error.
  std::filesystem::create_directories(out / "scenes");
  // A model file under `out`; false (with the reason) when it cannot be written.
  auto writeModel = [&](const assetgen::ModelWriter& model) {
    // The model names its own place below the output folder, so its parent folder is made on
    // demand.
    std::filesystem::path file = out / model.Path();
    std::filesystem::create_directories(file.parent_path());
    std::string error;
    if (!model.Ok() || !model.Model().Write(file, error)) {
      std::fprintf(stderr, "highnoon-assets: cannot write %s: %s\n", file.string().c_str(), error.c_str());
      return false;
    }
    std::printf("wrote %s\n", file.string().c_str());
    return true;
  };
  for (int i = 0; i < assetgen::EnvironmentGenerator::COUNT; ++i) {
    std::filesystem::path file = out / "scenes" / (assetgen::EnvironmentGenerator::SceneName(i) + ".json");
    // Scene and model come from one build so that they match. The model is written first: when
    // that fails, no scene that goes with it is written in this run.
    auto [scene, model] = assetgen::EnvironmentGenerator::BuildWithModel(i);
    if (!writeModel(model)) return 1;
    if (!assetgen::WriteAsset(file, scene.dump(1) + "\n")) return 1;
  }
  if (!assetgen::SoundGenerator::WriteAll(out / "audio")) return 1;
  for (const auto& [document, model] : assetgen::CharacterGenerator::Characters())
    if (!writeModel(model)) return 1;
  // The names are paths relative to the output folder and may hold subfolders, hence the parent
  // folder is made for each one.
  for (const auto& [name, document] : assetgen::CharacterGenerator::Build()) {
    std::filesystem::path file = out / name;
    std::filesystem::create_directories(file.parent_path());
    if (!assetgen::WriteAsset(file, document.dump(1) + "\n")) return 1;
  }
  if (!assetgen::UiAtlasGenerator::Write(out / "ui") || !assetgen::UiSceneGenerator::Write(out / "scenes")) return 1;
  {
    // The text's face, baked once here so that the game does not build its distance field at start.
    const std::filesystem::path file = out / engine::SdfFont::ASSET;
    std::string error;
    // An empty result means that no face was found, which has no error text of its own. Only a
    // failed Save fills the error string.
    auto font = engine::SdfFont::BakeDefault();
    if (!font || !font->Save(file, error)) {
      std::fprintf(stderr, "highnoon-assets: %s\n", font ? error.c_str() : "no TrueType face for the UI font");
      return 1;
    }
    std::printf("wrote %s\n", file.string().c_str());
  }
  std::filesystem::create_directories(out / "templates");
  // Each effect is built by its name, and the same name becomes the file's, so the names must be
  // unique and usable as file names.
  for (const std::string& name : assetgen::EffectGenerator::Names()) {
    std::filesystem::path file = out / "templates" / (name + ".json");
    if (!assetgen::WriteAsset(file, assetgen::EffectGenerator::Build(name).dump(1) + "\n")) return 1;
  }
  // Last: it is made of the templates and screens written above.
  if (!engine::ProjectSettings::Load() || !assetgen::MainSceneGenerator::Write(out / "scenes")) return 1;
  return 0;
}
