#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace assetgen {

// The game's characters: low-poly humanoids of flat-shaded shapes on the human bone rig (rigid parts
// per bone), their keyframed clips and their animator controllers.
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
  // The template names, the gunslinger first.
  static std::vector<std::string> TemplateNames();
};

}  // namespace assetgen
