#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "app/assetgen/ModelWriter.h"

namespace assetgen {

// The game's characters: low-poly humanoids of flat-shaded shapes on the human bone rig, baked into
// one skinned mesh each, their keyframed clips and their animator controllers.
//   characters/<Name>.glb                   each character's model: the rig's bones as nodes, the
//                                           skin over them and the mesh "Body" of every part (the
//                                           template's SkinnedMeshRenderer names it:
//                                           "characters/Cowboy.glb#Body"); the gunslinger's pistol
//                                           is a rigid mesh of its own, "characters/Cowboy.glb#Pistol"
//   templates/Cowboy.json                   the gunslinger, his pistol on the right hand with a muzzle point
//   templates/Bystander_0..3.json           townsfolk in light, bright clothes
//   templates/Bandit_0..2.json              attackers in dark clothes, masks and black hats
//   animation/clips/<Kind>_<Clip>.json      the clips
//   animation/Cowboy.json, GoodPeople.json, BadPeople.json   the controllers
class CharacterGenerator {
 public:
  static constexpr int BYSTANDERS = 4;
  static constexpr int BANDITS = 3;

  // (file below the assets folder, document) for every file the generator writes.
  static std::vector<std::pair<std::string, nlohmann::ordered_json>> Build();
  // Each character's template document (its MeshFilters naming its model's parts) and its model.
  static std::vector<std::pair<nlohmann::ordered_json, ModelWriter>> Characters();
  // The template names, the gunslinger first.
  static std::vector<std::string> TemplateNames();
};

}  // namespace assetgen
