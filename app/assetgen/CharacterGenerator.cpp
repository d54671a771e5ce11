/*
 * Builds a cast of figures as data: for each one a JSON tree of bones carrying coloured primitive
 * shapes, a model made from that tree, and the clips and controllers that animate it. A Look holds
 * colours and options; Character turns it into the tree with Head, Arm and Leg; Clip turns poses
 * into curves. The results are tied together by plain strings: bone names join poses to the rig,
 * clip names join states to clips, and controller names join figures to controllers, so a rename
 * has to be made on both sides. Build returns paths with documents and leaves writing them to its
 * caller.
 */
#include "app/assetgen/CharacterGenerator.h"

#include <algorithm>
#include <map>

#include "app/assetgen/ModelWriter.h"
#include "engine/core/Color.h"
#include "engine/core/Vector3.h"

namespace assetgen {

using engine::Color;
using engine::Vector3;
using json = nlohmann::ordered_json;

namespace {

json Vec(Vector3 v) { return json::array({v.x, v.y, v.z}); }
// Alpha is written as 1 whatever the colour carries, since in this file it only tells whether a
// colour is set. An unset colour passed here would come out as opaque black, so an optional one
// needs a Has test or a guaranteed value first.
json Col(Color c) { return json::array({c.r, c.g, c.b, 1.0f}); }
// Takes channels from 0 to 255 and brings them to 0 to 1, so 51 gives 0.2. Alpha is 1, which makes
// a colour built here count as set, black included.
Color Rgb(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f, 1.0f}; }
// Marks an optional colour as absent. Has looks at alpha alone, which is what tells NONE from
// Rgb(0, 0, 0) with the same three channels.
constexpr Color NONE{0, 0, 0, 0};
bool Has(Color c) { return c.a > 0.0f; }

// ---------------------------------------------------------------------------------------------
// Bodies

enum class EHat { None, Cowboy, Straw, Bowler };
enum class EHair { None, Short, Bun, Long };

// One figure's appearance, read but not changed by Character and its helpers. The colours without
// a default go straight into parts with no Has test, so each look has to set them. The vest,
// poncho, dress, bib, scarf and mask are different: left at NONE, their parts are not built.
struct Look {
  std::string name;
  Color skin;
  Color shirt;
  Color sleeves;  // forearms: the shirt's colour, or skin for rolled-up sleeves
  Color trousers;
  Color boots;
  Color belt = Rgb(60, 40, 25);
  Color vest = NONE;
  Color poncho = NONE;
  Color dress = NONE;
  Color bib = NONE;  // overalls
  Color scarf = NONE;
  Color mask = NONE;
  // The hat and hair colours switch nothing on. The shape comes from `hat` and `hair` below, and a
  // look that picks one has to set the matching colour as well.
  Color hatColor = NONE;
  Color hatBand = NONE;
  Color hairColor = NONE;
  EHat hat = EHat::None;
  EHair hair = EHair::None;
  bool moustache = false;
  bool holster = false;
  bool pistol = false;
  // Scales torso and limb widths and the sideways offsets that go with them, but not heights, the
  // head or the hands. Bone lengths are therefore the same for each build, and one set of clips
  // fits them all. At 1.16 a torso 0.4 wide becomes 0.464.
  float bulk = 1.0f;  // width of the body
};

// Makes the record that bones and parts share. Both arrays are created even if they stay empty, so
// a bone without children still has the key, and ordered_json writes the keys in the order they
// are set here.
json Node(const std::string& name, Vector3 position, Vector3 euler = {}, Vector3 scale = {1, 1, 1}) {
  json o;
  o["name"] = name;
  o["transform"] = {{"localPosition", Vec(position)}, {"localEulerAngles", Vec(euler)}, {"localScale", Vec(scale)}};
  o["components"] = json::array();
  o["children"] = json::array();
  return o;
}

// A flat-shaded shape on a bone: `center` and `size` in the bone's space.
void Part(json& bone, const std::string& name, const char* shape, Vector3 center, Vector3 size, Color color,
          Vector3 euler = {}, float gloss = 0.08f) {
  Vector3 scale = size;
  // `size` is the full extent, but these two shapes count as 2 units tall at scale 1, so their y
  // scale is half the height: a hat crown 0.13 high gets 0.065. The other shapes, Cone included,
  // take the size as it is. Going through std::string compares the text and not the pointers.
  if (std::string(shape) == "Cylinder" || std::string(shape) == "Capsule") scale.y = size.y / 2.0f;
  json o = Node(name, center, euler, scale);
  // The doubled braces matter: nlohmann reads a list of pairs that start with a string as an
  // object, while a single pair of braces around name and value would give an array of two items.
  o["components"].push_back({{"type", "MeshFilter"}, {"fields", {{"_primitive", shape}}}});
  o["components"].push_back(
      {{"type", "MeshRenderer"},
       {"fields",
        {{"_materials", json::array({{{"_shader", "Standard"}, {"_color", Col(color)}, {"_glossiness", gloss}}})}}}});
  // Parts are leaves, so the empty array from Node is dropped again; bones keep theirs.
  o.erase("children");
  bone["children"].push_back(std::move(o));
}

// Returns a reference into the parent's child array. That array is a vector, so the next push onto
// the same parent may move its elements and leave the reference dangling. Callers therefore finish
// a child, and everything below it, before they add a sibling.
json& Child(json& parent, json child) {
  parent["children"].push_back(std::move(child));
  return parent["children"].back();
}

void Head(json& head, const Look& k) {
  const Color eye = Rgb(35, 25, 20);
  Part(head, "Face", "Cube", {0, 0.12f, 0}, {0.22f, 0.24f, 0.22f}, k.skin);
  Part(head, "Nose", "Cube", {0, 0.1f, 0.115f}, {0.04f, 0.05f, 0.04f}, k.skin * 0.92f);
  Part(head, "EyeL", "Cube", {-0.05f, 0.15f, 0.111f}, {0.035f, 0.035f, 0.02f}, eye);
  Part(head, "EyeR", "Cube", {0.05f, 0.15f, 0.111f}, {0.035f, 0.035f, 0.02f}, eye);
  Part(head, "EarL", "Cube", {-0.115f, 0.12f, 0}, {0.025f, 0.06f, 0.05f}, k.skin * 0.95f);
  Part(head, "EarR", "Cube", {0.115f, 0.12f, 0}, {0.025f, 0.06f, 0.05f}, k.skin * 0.95f);
  if (k.moustache) Part(head, "Moustache", "Cube", {0, 0.062f, 0.113f}, {0.11f, 0.028f, 0.02f}, Rgb(70, 40, 20));
  if (Has(k.mask)) {
    // A little wider than the face (0.235 against 0.22), so it wraps around it. It covers y from
    // 0.01 to 0.13, ending just below the eyes, which begin at 0.1325.
    Part(head, "Mask", "Cube", {0, 0.07f, 0.01f}, {0.235f, 0.12f, 0.235f}, k.mask);
    Part(head, "MaskTip", "Cube", {0, 0.0f, 0.1f}, {0.12f, 0.08f, 0.04f}, k.mask * 0.85f, {0, 0, 45});
  }
  // Each style other than None shares this cap and back; Bun and Long then add their own pieces to
  // it.
  if (k.hair == EHair::Short || k.hair == EHair::Bun || k.hair == EHair::Long) {
    Part(head, "HairTop", "Cube", {0, 0.225f, -0.01f}, {0.235f, 0.06f, 0.235f}, k.hairColor);
    Part(head, "HairBack", "Cube", {0, 0.16f, -0.1f}, {0.235f, 0.14f, 0.05f}, k.hairColor);
  }
  if (k.hair == EHair::Bun) Part(head, "Bun", "Sphere", {0, 0.25f, -0.12f}, {0.12f, 0.12f, 0.12f}, k.hairColor);
  if (k.hair == EHair::Long) {
    Part(head, "HairLong", "Cube", {0, 0.06f, -0.1f}, {0.25f, 0.24f, 0.06f}, k.hairColor);
    Part(head, "Fringe", "Cube", {0, 0.215f, 0.1f}, {0.235f, 0.04f, 0.04f}, k.hairColor);
  }
  switch (k.hat) {
    case EHat::Cowboy:
      Part(head, "HatBrim", "Cylinder", {0, 0.255f, 0}, {0.48f, 0.025f, 0.46f}, k.hatColor, {-4, 0, 0});
      // The band is 0.245 across and the crown 0.235, so the band shows as a ring around it. A
      // look without a band colour gets the hat's own colour at 60 percent.
      Part(head, "HatBand", "Cylinder", {0, 0.285f, 0}, {0.245f, 0.04f, 0.245f},
           Has(k.hatBand) ? k.hatBand : k.hatColor * 0.6f);
      Part(head, "HatCrown", "Cylinder", {0, 0.34f, 0}, {0.235f, 0.13f, 0.235f}, k.hatColor);
      Part(head, "HatDent", "Cube", {0, 0.405f, 0}, {0.05f, 0.02f, 0.16f}, k.hatColor * 0.8f);
      break;
    case EHat::Straw:
      Part(head, "HatBrim", "Cylinder", {0, 0.25f, 0}, {0.54f, 0.022f, 0.54f}, k.hatColor);
      Part(head, "HatCrown", "Cylinder", {0, 0.3f, 0}, {0.23f, 0.09f, 0.23f}, k.hatColor);
      // Unlike the cowboy hat, this one has no fallback colour, so a look with a straw hat has to
      // set hatBand.
      Part(head, "HatBand", "Cylinder", {0, 0.27f, 0}, {0.24f, 0.03f, 0.24f}, k.hatBand);
      break;
    case EHat::Bowler:
      Part(head, "HatBrim", "Cylinder", {0, 0.245f, 0}, {0.32f, 0.02f, 0.32f}, k.hatColor);
      Part(head, "HatCrown", "Sphere", {0, 0.28f, 0}, {0.25f, 0.2f, 0.25f}, k.hatColor);
      break;
    case EHat::None:
      break;
  }
}

// Hangs the hand from the lower arm and that from the upper arm, so turning the shoulder carries
// the rest along. `s` mirrors the arm, with the right side at +x: at bulk 1.1 the right shoulder
// sits at x = 0.275. Each offset is relative to the joint above, which puts the elbow 0.29 below
// the shoulder and the wrist 0.26 below the elbow. The side prefix completes the bone names that
// the poses use as keys.
void Arm(json& chest, const Look& k, bool right) {
  const float s = right ? 1.0f : -1.0f;
  const std::string side = right ? "Right" : "Left";
  const float w = k.bulk;
  json& upper = Child(chest, Node(side + "UpperArm", {s * 0.25f * w, 0.22f, 0}));
  Part(upper, "Sleeve", "Cube", {0, -0.14f, 0}, {0.11f * w, 0.3f, 0.11f * w}, k.shirt);
  if (Has(k.poncho)) Part(upper, "PonchoSleeve", "Cube", {0, -0.05f, 0}, {0.13f * w, 0.12f, 0.13f * w}, k.poncho);
  json& lower = Child(upper, Node(side + "LowerArm", {0, -0.29f, 0}));
  Part(lower, "Forearm", "Cube", {0, -0.12f, 0}, {0.095f * w, 0.26f, 0.095f * w}, k.sleeves);
  json& hand = Child(lower, Node(side + "Hand", {0, -0.26f, 0}));
  Part(hand, "Palm", "Cube", {0, -0.05f, 0.005f}, {0.085f, 0.1f, 0.09f}, k.skin);
  Part(hand, "Thumb", "Cube", {-s * 0.0f, -0.03f, 0.05f}, {0.03f, 0.05f, 0.03f}, k.skin);
  if (right && k.pistol) {
    // Held in the palm: the barrel runs along the hand (-y), so it points where the arm points;
    // the grip goes down the palm (-z). The muzzle point is where shots and the blast come from.
    const Color steel = Rgb(55, 58, 64), wood = Rgb(110, 66, 32);
    // A node of its own under the hand, so it follows the arm in each pose. Characters passes this
    // name to AddCharacter to give the pistol a separate mesh, so a rename has to be made there
    // too.
    json& pistol = Child(hand, Node("Pistol", {0, -0.08f, 0.035f}));
    Part(pistol, "Barrel", "Cube", {0, -0.1f, 0.0f}, {0.035f, 0.2f, 0.04f}, steel, {}, 0.5f);
    Part(pistol, "Drum", "Cylinder", {0, -0.005f, 0.0f}, {0.06f, 0.055f, 0.06f}, steel * 0.9f, {}, 0.5f);
    Part(pistol, "Frame", "Cube", {0, 0.035f, -0.01f}, {0.034f, 0.05f, 0.05f}, steel, {}, 0.5f);
    Part(pistol, "Grip", "Cube", {0, 0.055f, -0.06f}, {0.038f, 0.05f, 0.1f}, wood, {-20, 0, 0});
    Part(pistol, "Sight", "Cube", {0, -0.19f, 0.025f}, {0.012f, 0.015f, 0.015f}, steel);
    // An empty node without a shape. At -0.205 it lies just past the end of the barrel, which is
    // at -0.2.
    Child(pistol, Node("Muzzle", {0, -0.205f, 0.0f}));
  }
}

// Chained and mirrored like Arm. The lengths decide where the soles stand: from hips at 0.97,
// taking off 0.05, 0.43 and 0.42 puts the foot bone at 0.07, and the boot reaches 0.065 below it,
// which leaves 0.005 above the ground. A change of leg length therefore needs the Hips node and
// HIPS_Y to follow.
void Leg(json& hips, const Look& k, bool right) {
  const float s = right ? 1.0f : -1.0f;
  const std::string side = right ? "Right" : "Left";
  json& upper = Child(hips, Node(side + "UpperLeg", {s * 0.095f * k.bulk, -0.05f, 0}));
  Part(upper, "Thigh", "Cube", {0, -0.21f, 0}, {0.15f * k.bulk, 0.44f, 0.16f}, k.trousers);
  json& lower = Child(upper, Node(side + "LowerLeg", {0, -0.43f, 0}));
  Part(lower, "Shin", "Cube", {0, -0.12f, 0}, {0.13f * k.bulk, 0.25f, 0.14f}, k.trousers);
  Part(lower, "BootShaft", "Cube", {0, -0.31f, 0}, {0.145f * k.bulk, 0.2f, 0.155f}, k.boots);
  json& foot = Child(lower, Node(side + "Foot", {0, -0.42f, 0}));
  Part(foot, "Boot", "Cube", {0, -0.03f, 0.04f}, {0.14f * k.bulk, 0.07f, 0.26f}, k.boots);
  // Ends 0.065 below the foot bone, the same as the boot, so heel and sole stand level.
  Part(foot, "Heel", "Cube", {0, -0.045f, -0.07f}, {0.12f, 0.04f, 0.06f}, k.boots * 0.7f);
}

json Character(const Look& k, const std::string& controller) {
  json root = Node(k.name, {0, 0, 0});
  root["layer"] = 9;  // "People"; the gunslinger's pick rays skip only the environment
  // The Animator names its controller by string, which has to match one of the controller
  // documents from Build.
  root["components"].push_back({{"type", "Animator"}, {"fields", {{"_controller", controller}, {"_speed", 1.0f}}}});
  const float w = k.bulk;
  json& hips = Child(root, Node("Hips", {0, 0.97f, 0}));
  Part(hips, "Pelvis", "Cube", {0, 0, 0}, {0.34f * w, 0.18f, 0.21f * w}, k.trousers);
  Part(hips, "Belt", "Cube", {0, 0.075f, 0}, {0.35f * w, 0.05f, 0.22f * w}, k.belt);
  if (k.holster) {
    Part(hips, "Holster", "Cube", {0.2f * w, -0.1f, 0.0f}, {0.07f, 0.19f, 0.11f}, Rgb(95, 55, 28), {0, 0, -8});
    Part(hips, "HolsterStrap", "Cube", {0.2f * w, -0.2f, 0.0f}, {0.075f, 0.03f, 0.115f}, Rgb(60, 35, 18));
    Part(hips, "Buckle", "Cube", {0, 0.075f, 0.112f}, {0.06f, 0.04f, 0.01f}, Rgb(210, 175, 80), {}, 0.6f);
  }
  // The skirt goes over the pelvis and legs and does not replace them. They are still built in the
  // trousers colour, so the looks with a dress give both the same colour, which keeps a second one
  // from showing.
  if (Has(k.dress)) {
    Part(hips, "Skirt", "Cone", {0, -0.2f, 0}, {0.62f, 0.66f, 0.52f}, k.dress);
    Part(hips, "SkirtHem", "Cylinder", {0, -0.52f, 0}, {0.6f, 0.04f, 0.5f}, k.dress * 0.85f);
  }
  // Both legs go in before the spine, because `spine` is a reference into the children of hips and
  // a leg added later could move them.
  Leg(hips, k, false);
  Leg(hips, k, true);
  json& spine = Child(hips, Node("Spine", {0, 0.09f, 0}));
  // With a dress the belly takes its colour, so the shirt is left to show on the chest and upper
  // arms, like a blouse.
  Part(spine, "Belly", "Cube", {0, 0.1f, 0}, {0.32f * w, 0.2f, 0.2f * w}, Has(k.dress) ? k.dress : k.shirt);
  // The z offset scales with w just as the belly's depth does. The belly's front lies at 0.1 * w,
  // and the bib, 0.02 thick, stands out 0.01 from it whatever the build.
  if (Has(k.bib)) Part(spine, "BibLow", "Cube", {0, 0.08f, 0.1f * w}, {0.22f, 0.18f, 0.02f}, k.bib);
  if (Has(k.vest)) Part(spine, "VestLow", "Cube", {0, 0.13f, 0.0f}, {0.34f * w, 0.14f, 0.215f * w}, k.vest);
  json& chest = Child(spine, Node("Chest", {0, 0.2f, 0}));
  Part(chest, "Torso", "Cube", {0, 0.13f, 0}, {0.4f * w, 0.28f, 0.23f * w}, k.shirt);
  if (Has(k.bib)) {
    Part(chest, "Bib", "Cube", {0, 0.06f, 0.116f * w}, {0.22f, 0.2f, 0.02f}, k.bib);
    Part(chest, "StrapL", "Cube", {-0.08f, 0.2f, 0.116f * w}, {0.04f, 0.14f, 0.02f}, k.bib);
    Part(chest, "StrapR", "Cube", {0.08f, 0.2f, 0.116f * w}, {0.04f, 0.14f, 0.02f}, k.bib);
  }
  if (Has(k.vest)) {
    // The two front panels leave a gap: at w = 1 each spans 0.04 to 0.19 from the middle, so a
    // strip of shirt 0.08 wide stays visible.
    Part(chest, "VestL", "Cube", {-0.115f * w, 0.12f, 0.11f * w}, {0.15f * w, 0.3f, 0.03f}, k.vest);
    Part(chest, "VestR", "Cube", {0.115f * w, 0.12f, 0.11f * w}, {0.15f * w, 0.3f, 0.03f}, k.vest);
    Part(chest, "VestBack", "Cube", {0, 0.12f, -0.11f * w}, {0.41f * w, 0.3f, 0.03f}, k.vest);
  }
  if (Has(k.poncho)) {
    Part(chest, "Poncho", "Cone", {0, 0.1f, 0}, {0.66f * w, 0.44f, 0.4f * w}, k.poncho);
    // The stripe mixes 60 percent of the poncho's colour with 40 percent of a rusty red, so it
    // follows the poncho: (58, 50, 48) gives about (71, 42, 37).
    Part(chest, "PonchoStripe", "Cylinder", {0, -0.07f, 0}, {0.6f * w, 0.04f, 0.37f * w},
         k.poncho * 0.6f + Rgb(90, 30, 20) * 0.4f);
  }
  if (Has(k.scarf)) {
    Part(chest, "Scarf", "Cube", {0, 0.29f, 0.015f}, {0.2f, 0.06f, 0.2f}, k.scarf);
    Part(chest, "ScarfTip", "Cube", {0.02f, 0.22f, 0.11f}, {0.08f, 0.09f, 0.02f}, k.scarf, {0, 0, 40});
  }
  json& neck = Child(chest, Node("Neck", {0, 0.28f, 0}));
  Part(neck, "NeckSkin", "Cylinder", {0, 0.035f, 0}, {0.09f, 0.07f, 0.09f}, k.skin);
  json& head = Child(neck, Node("Head", {0, 0.07f, 0}));
  Head(head, k);
  // The arms come after the head is complete, because they push onto chest and may move its
  // children; `neck` and `head` must not be used from here on.
  Arm(chest, k, false);
  Arm(chest, k, true);
  return root;
}

// Each look has its own block and starts from a fresh Look, so nothing carries over from the one
// before. The suffixes have to run from 0 without a gap, because TemplateNames makes the same
// names by counting up to BYSTANDERS; adding or removing a look means changing that constant too.
std::vector<Look> Bystanders() {
  const Color skinA = Rgb(240, 200, 160), skinB = Rgb(200, 145, 100), skinC = Rgb(250, 215, 185),
              skinD = Rgb(160, 105, 70);
  std::vector<Look> looks;
  {
    Look k;  // the farmer: straw hat, light blue shirt, denim overalls
    k.name = "Bystander_0";
    k.skin = skinA;
    k.shirt = Rgb(140, 195, 245);
    k.sleeves = skinA;
    k.trousers = Rgb(70, 110, 190);
    k.bib = Rgb(70, 110, 190);
    k.boots = Rgb(120, 80, 45);
    k.hat = EHat::Straw;
    k.hatColor = Rgb(245, 215, 120);
    k.hatBand = Rgb(200, 60, 50);
    k.hair = EHair::Short;
    k.hairColor = Rgb(150, 90, 40);
    looks.push_back(k);
  }
  {
    Look k;  // the lady in pink: a long dress, a white blouse, brown hair in a bun
    k.name = "Bystander_1";
    k.skin = skinC;
    k.shirt = Rgb(250, 245, 235);
    k.sleeves = Rgb(250, 245, 235);
    k.dress = Rgb(245, 120, 170);
    k.trousers = Rgb(245, 120, 170);
    k.boots = Rgb(90, 55, 40);
    k.belt = Rgb(200, 80, 130);
    k.hair = EHair::Bun;
    k.hairColor = Rgb(120, 70, 35);
    looks.push_back(k);
  }
  {
    Look k;  // the shopkeeper: white shirt, yellow waistcoat, tan trousers, grey bowler
    k.name = "Bystander_2";
    k.skin = skinB;
    k.shirt = Rgb(250, 250, 245);
    k.sleeves = Rgb(250, 250, 245);
    k.vest = Rgb(250, 200, 60);
    k.trousers = Rgb(200, 165, 115);
    k.boots = Rgb(80, 55, 40);
    k.hat = EHat::Bowler;
    k.hatColor = Rgb(175, 175, 185);
    k.moustache = true;
    k.bulk = 1.06f;
    looks.push_back(k);
  }
  {
    Look k;  // the young woman: a sunny dress, a teal blouse, long fair hair
    k.name = "Bystander_3";
    k.skin = skinD;
    k.shirt = Rgb(80, 205, 195);
    k.sleeves = Rgb(80, 205, 195);
    k.dress = Rgb(255, 215, 80);
    k.trousers = Rgb(255, 215, 80);
    k.boots = Rgb(150, 95, 60);
    k.belt = Rgb(235, 150, 40);
    k.hair = EHair::Long;
    k.hairColor = Rgb(245, 210, 120);
    k.bulk = 0.96f;
    looks.push_back(k);
  }
  return looks;
}

// Follows the naming rule of Bystanders, with BANDITS as the count. These looks all have a mask
// and a cowboy hat and set no hair, so Head adds none under the hat.
std::vector<Look> Bandits() {
  const Color black = Rgb(28, 26, 30), charcoal = Rgb(45, 42, 46), red = Rgb(215, 30, 30);
  std::vector<Look> looks;
  {
    Look k;  // the long coat: black from hat to boots, a red bandana
    k.name = "Bandit_0";
    k.skin = Rgb(215, 170, 130);
    k.shirt = charcoal;
    k.sleeves = charcoal;
    k.vest = black;
    k.trousers = black;
    k.boots = Rgb(20, 18, 18);
    k.belt = Rgb(15, 15, 15);
    k.mask = red;
    k.hat = EHat::Cowboy;
    k.hatColor = black;
    k.hatBand = Rgb(70, 65, 60);
    k.bulk = 1.1f;
    looks.push_back(k);
  }
  {
    Look k;  // the poncho: a dark poncho over a maroon shirt, a red mask, a black hat
    k.name = "Bandit_1";
    k.skin = Rgb(175, 120, 85);
    k.shirt = Rgb(80, 25, 25);
    k.sleeves = Rgb(80, 25, 25);
    // Takes effect in two places: Character adds the cone and its stripe to the chest, and Arm
    // adds a short cuff to each upper arm.
    k.poncho = Rgb(58, 50, 48);
    k.trousers = Rgb(40, 35, 35);
    k.boots = Rgb(25, 20, 18);
    k.mask = Rgb(190, 25, 25);
    k.hat = EHat::Cowboy;
    k.hatColor = Rgb(35, 30, 30);
    k.hatBand = red;
    k.bulk = 1.05f;
    looks.push_back(k);
  }
  {
    Look k;  // the brute: dark brown shirt, black waistcoat, red mask, black hat with a red band
    k.name = "Bandit_2";
    k.skin = Rgb(230, 185, 150);
    k.shirt = Rgb(60, 40, 30);
    k.sleeves = Rgb(60, 40, 30);
    k.vest = black;
    k.trousers = Rgb(35, 32, 40);
    k.boots = black;
    k.mask = red;
    k.hat = EHat::Cowboy;
    k.hatColor = black;
    k.hatBand = red;
    k.moustache = false;
    k.bulk = 1.16f;
    looks.push_back(k);
  }
  return looks;
}

// The one look with a holster and a pistol. Arm puts the pistol in the right hand, which is why
// the clips for drawing and shooting are built around the right arm. The name also becomes the
// file name of the template and the model.
Look Gunslinger() {
  Look k;
  k.name = "Cowboy";
  k.skin = Rgb(225, 170, 125);
  k.shirt = Rgb(235, 220, 180);
  k.sleeves = Rgb(235, 220, 180);
  k.vest = Rgb(120, 68, 35);
  k.trousers = Rgb(60, 90, 145);
  k.boots = Rgb(105, 60, 30);
  k.belt = Rgb(70, 42, 22);
  k.scarf = Rgb(205, 40, 30);
  k.hat = EHat::Cowboy;
  k.hatColor = Rgb(185, 130, 75);
  k.hatBand = Rgb(70, 40, 20);
  k.hair = EHair::Short;
  k.hairColor = Rgb(90, 55, 30);
  k.moustache = true;
  k.holster = true;
  k.pistol = true;
  k.bulk = 1.04f;
  return k;
}

// ---------------------------------------------------------------------------------------------
// Clips

using Pose = std::map<std::string, Vector3>;  // bone -> Euler angles in degrees

// A clip written as poses at key times: a bone left out of a key keeps its value of the key before
// (the base pose before the first). Looping clips end on their first key.
class Clip {
 public:
  // `base` supplies each bone's angles until a key changes them. It also decides which bones get a
  // curve even if no key mentions them.
  Clip(std::string name, float length, bool loop, Pose base = {})
      : _name(std::move(name)), _length(length), _loop(loop), _base(std::move(base)) {}
  // Keys have to be added in rising time. Nothing sorts them, and Build takes the first as the
  // start of the loop and the last as its end.
  Clip& Key(float t, Pose pose) {
    _keys.emplace_back(t, std::move(pose));
    return *this;
  }
  // Sets the position of the hips bone, kept apart from its rotation, which is the "Hips" entry of
  // a pose. The two may use different times, but these also have to be added in rising order.
  Clip& Hips(float t, Vector3 position) {
    _hips.emplace_back(t, position);
    return *this;
  }
  // Events are written at the time given and get no closing copy in a looping clip, unlike poses
  // and positions.
  Clip& Event(float t, std::string name) {
    _events.emplace_back(t, std::move(name));
    return *this;
  }
  const std::string& Name() const { return _name; }

  // Turns the sparse poses into one full curve per bone. It works on copies and is const, so
  // building a clip twice gives the same document.
  json Build() const {
    json doc;
    doc["name"] = _name;
    doc["length"] = _length;
    doc["wrap"] = _loop ? "loop" : "clamp";
    std::vector<std::pair<float, Pose>> keys = _keys;
    // Tells whether the loop still needs an end key. A last key within 0.0001 of the length counts
    // as the end, so float rounding can't add a second one at almost the same time. Cowboy_Idle
    // has its last key at 2.25 of 3.0, so it gets one.
    const bool closeLoop = _loop && !keys.empty() && keys.back().first < _length - 1e-4f;
    std::vector<std::string> bones;
    // Collects each bone once, in order of first use: those of the base pose, then those that only
    // a key mentions. Within a pose the names come alphabetically, because Pose is a std::map, so
    // the output order is the same on each run.
    auto note = [&](const Pose& p) {
      for (const auto& [bone, _] : p)
        if (std::find(bones.begin(), bones.end(), bone) == bones.end()) bones.push_back(bone);
    };
    note(_base);
    for (const auto& [t, p] : keys) note(p);
    json curves = json::array();
    for (const std::string& bone : bones) {
      json list = json::array();
      // A bone that is missing from the base pose starts from zero angles.
      Vector3 value = _base.count(bone) ? _base.at(bone) : Vector3{};
      Vector3 first = value;
      // Each bone gets an entry at each key time, whether the pose names it or not. For the hips
      // of Cowboy_Idle, z runs 2, 2, 3, 3 at 0, 0.75, 1.5 and 2.25, and the closing entry at 3.0
      // brings it back to 2.
      for (std::size_t i = 0; i < keys.size(); ++i) {
        const auto& [t, p] = keys[i];
        if (auto it = p.find(bone); it != p.end()) value = it->second;
        // Taken after the first key has been applied, so the loop closes on the pose it started
        // with and not on the base pose.
        if (i == 0) first = value;
        list.push_back({t, value.x, value.y, value.z});
      }
      // A looping clip ends where it began.
      if (closeLoop) list.push_back({_length, first.x, first.y, first.z});
      // A clip without keys still shows its base pose, as a single entry at time 0. closeLoop is
      // false in that case, so this stays the only one.
      if (keys.empty()) list.push_back({0.0f, value.x, value.y, value.z});
      curves.push_back({{"bone", bone}, {"interpolation", "smooth"}, {"euler", std::move(list)}});
    }
    if (!_hips.empty()) {
      std::vector<std::pair<float, Vector3>> hips = _hips;
      // The positions close by their own times, independently of the poses: Cowboy_Idle has them
      // at 0 and 1.5, so the first is repeated at 3.0.
      if (_loop && hips.back().first < _length - 1e-4f) hips.emplace_back(_length, hips.front().second);
      json list = json::array();
      for (const auto& [t, v] : hips) list.push_back({t, v.x, v.y, v.z});
      bool found = false;
      // Rotation and position of a bone share one curve, so the list joins the Hips curve where
      // the poses made one. The clips in this file start from Stand, which names Hips, so they go
      // this way; the curve added below is for a clip that has positions but no hip rotation.
      for (json& c : curves)
        if (c["bone"] == "Hips") {
          c["position"] = list;
          found = true;
        }
      if (!found) curves.push_back({{"bone", "Hips"}, {"interpolation", "smooth"}, {"position", std::move(list)}});
    }
    doc["curves"] = std::move(curves);
    json events = json::array();
    for (const auto& [t, n] : _events) events.push_back({{"time", t}, {"name", n}});
    doc["events"] = std::move(events);
    return doc;
  }

 private:
  std::string _name;
  float _length;
  bool _loop;
  Pose _base;
  std::vector<std::pair<float, Pose>> _keys;
  std::vector<std::pair<float, Vector3>> _hips;
  std::vector<std::pair<float, std::string>> _events;
};

// Standing height of the hips, equal to the Hips node in Character. Position keys hold the full
// local position and not an offset, so each has to be worked out from this value or the figure
// would drop or float.
constexpr float HIPS_Y = 0.97f;

// Arms relaxed a little away from the body, elbows soft.
Pose Stand() {
  // Names all 17 bones of the rig, so a clip based on it has a curve for each. The signs hold for
  // the other poses too: negative x swings an arm or thigh forward and bends the elbow, positive x
  // bends the knee, and a tilt outwards in z is negative on the left and positive on the right.
  return {{"Hips", {0, 0, 0}},           {"Spine", {0, 0, 0}},
          {"Chest", {0, 0, 0}},          {"Neck", {0, 0, 0}},
          {"Head", {0, 0, 0}},           {"LeftUpperArm", {0, 0, -7}},
          {"LeftLowerArm", {-10, 0, 0}}, {"LeftHand", {0, 0, 0}},
          {"RightUpperArm", {0, 0, 7}},  {"RightLowerArm", {-10, 0, 0}},
          {"RightHand", {0, 0, 0}},      {"LeftUpperLeg", {0, 0, 0}},
          {"LeftLowerLeg", {0, 0, 0}},   {"LeftFoot", {0, 0, 0}},
          {"RightUpperLeg", {0, 0, 0}},  {"RightLowerLeg", {0, 0, 0}},
          {"RightFoot", {0, 0, 0}}};
}

// The gunslinger's right arm held out level in front of him, the pistol pointing where he looks.
Pose AimArm(float lift = 0.0f, float elbow = 0.0f) {
  // An arm at 0 hangs down, so -86 is almost level; `lift` raises it further and `elbow` bends it.
  // The chest turns by 12 degrees and the head turns back by 10, so the face stays within 2
  // degrees of straight ahead.
  return {{"RightUpperArm", {-86 - lift, -8, 0}},
          {"RightLowerArm", {-elbow, 0, 0}},
          {"RightHand", {0, 0, 0}},
          {"Chest", {0, 12, 0}},
          {"Head", {0, -10, 0}},
          {"LeftUpperArm", {-10, 0, -14}},
          {"LeftLowerArm", {-25, 0, 0}}};
}

std::vector<Clip> CowboyClips() {
  std::vector<Clip> clips;
  // The poses below are made in steps, each a copy of the last with a few bones changed: stand,
  // ready, crouch, aim. An angle edited early in the chain therefore moves the later clips as
  // well.
  Pose stand = Stand();
  stand["RightUpperArm"] = {0, 0, 10};  // the hand near the holster
  // Idle: breathing, weight on one leg, a glance around now and then.
  clips.push_back(
      Clip("Cowboy_Idle", 3.0f, true, stand)
          .Key(0.0f, {{"Chest", {0, 0, 0}}, {"Head", {0, 0, 0}}, {"Hips", {0, 0, 2}}, {"LeftUpperLeg", {-3, 0, -2}}})
          .Key(0.75f, {{"Chest", {-3, 0, 0}}, {"Head", {-3, 20, 0}}})
          .Key(1.5f, {{"Chest", {0, 0, 0}}, {"Head", {2, 0, 0}}, {"Hips", {0, 0, 3}}})
          .Key(2.25f, {{"Chest", {-3, 0, 0}}, {"Head", {-2, -18, 0}}})
          .Hips(0, {0.01f, HIPS_Y, 0})
          .Hips(1.5f, {0.02f, HIPS_Y - 0.01f, 0}));
  // Draw: the hand drops to the holster and comes up with the pistol, ready low in front.
  Pose ready = stand;
  // The end of the draw: used in the last key of Cowboy_Draw and, through crouch, as the base of
  // Cowboy_Ready.
  ready["RightUpperArm"] = {-45, -5, 8};
  ready["RightLowerArm"] = {-30, 0, 0};
  ready["Chest"] = {0, 8, 0};
  ready["LeftUpperArm"] = {0, 0, -12};
  // The empty key at 0 pins the base pose to the start; without it the first entry would come at
  // 0.12. The last key equals the crouch pose below, with the hips at the same HIPS_Y - 0.03, so
  // Cowboy_Ready can take over without a jump. GunDrawn comes at 0.3, while the arm is still
  // rising.
  clips.push_back(Clip("Cowboy_Draw", 0.4f, false, stand)
                      .Key(0.0f, {})
                      .Key(0.12f, {{"RightUpperArm", {10, 0, 16}},
                                   {"RightLowerArm", {-20, 0, 0}},
                                   {"Chest", {4, -6, 0}},
                                   {"LeftUpperLeg", {-8, 0, -3}},
                                   {"RightUpperLeg", {-8, 0, 3}},
                                   {"LeftLowerLeg", {14, 0, 0}},
                                   {"RightLowerLeg", {14, 0, 0}}})
                      .Key(0.4f, {{"RightUpperArm", ready["RightUpperArm"]},
                                  {"RightLowerArm", ready["RightLowerArm"]},
                                  {"Chest", ready["Chest"]},
                                  {"LeftUpperArm", ready["LeftUpperArm"]},
                                  {"LeftUpperLeg", {-5, 0, -3}},
                                  {"RightUpperLeg", {-5, 0, 3}},
                                  {"LeftLowerLeg", {10, 0, 0}},
                                  {"RightLowerLeg", {10, 0, 0}}})
                      .Hips(0, {0, HIPS_Y, 0})
                      .Hips(0.12f, {0, HIPS_Y - 0.04f, 0})
                      .Hips(0.4f, {0, HIPS_Y - 0.03f, 0})
                      .Event(0.3f, "GunDrawn"));
  Pose crouch = ready;
  // These four angles repeat the last key of Cowboy_Draw and have to change together with it.
  crouch["LeftUpperLeg"] = {-5, 0, -3};
  crouch["RightUpperLeg"] = {-5, 0, 3};
  crouch["LeftLowerLeg"] = {10, 0, 0};
  crouch["RightLowerLeg"] = {10, 0, 0};
  clips.push_back(Clip("Cowboy_Ready", 2.0f, true, crouch)
                      .Key(0.0f, {{"Chest", {0, 8, 0}}, {"Head", {0, 0, 0}}})
                      .Key(1.0f, {{"Chest", {-3, 10, 0}}, {"Head", {2, 4, 0}}})
                      .Hips(0, {0, HIPS_Y - 0.03f, 0})
                      .Hips(1.0f, {0, HIPS_Y - 0.04f, 0}));
  Pose aim = crouch;
  // Replaces just the seven bones that AimArm names, so the legs keep the crouch. Cowboy_Aim and
  // Cowboy_Shoot both start from this pose, and the shot also ends on it, so each can follow the
  // other smoothly.
  for (auto& [b, v] : AimArm()) aim[b] = v;
  clips.push_back(Clip("Cowboy_Aim", 1.6f, true, aim)
                      .Key(0.0f, {{"RightUpperArm", {-86, -8, 0}}})
                      .Key(0.8f, {{"RightUpperArm", {-87.5f, -7, 0}}})
                      .Hips(0, {0, HIPS_Y - 0.03f, 0}));
  // Shoot: the recoil kicks the arm up and back, then it settles on the aim again.
  clips.push_back(Clip("Cowboy_Shoot", 0.45f, false, aim)
                      .Key(0.0f, {})
                      .Key(0.05f, {{"RightUpperArm", {-112, -8, 0}},
                                   {"RightLowerArm", {-18, 0, 0}},
                                   {"RightHand", {-25, 0, 0}},
                                   {"Chest", {-6, 14, 0}},
                                   {"Head", {-4, -10, 0}}})
                      .Key(0.2f, {{"RightUpperArm", {-92, -8, 0}},
                                  {"RightLowerArm", {-4, 0, 0}},
                                  {"RightHand", {-6, 0, 0}},
                                  {"Chest", {-1, 12, 0}},
                                  {"Head", {0, -10, 0}}})
                      .Key(0.45f, {{"RightUpperArm", aim["RightUpperArm"]},
                                   {"RightLowerArm", aim["RightLowerArm"]},
                                   {"RightHand", {0, 0, 0}},
                                   {"Chest", aim["Chest"]}})
                      .Hips(0, {0, HIPS_Y - 0.03f, 0})
                      .Hips(0.06f, {0, HIPS_Y - 0.03f, -0.03f})
                      .Hips(0.45f, {0, HIPS_Y - 0.03f, 0})
                      .Event(0.0f, "Fire"));
  // Victory: a hop with the pistol and the free fist in the air.
  clips.push_back(Clip("Cowboy_Victory", 0.9f, true, stand)
                      .Key(0.0f, {{"RightUpperArm", {0, 0, 150}},
                                  {"RightLowerArm", {0, 0, 10}},
                                  {"LeftUpperArm", {0, 0, -160}},
                                  {"LeftLowerArm", {-30, 0, 0}},
                                  {"Head", {-15, 0, 0}},
                                  {"LeftUpperLeg", {-20, 0, 0}},
                                  {"LeftLowerLeg", {35, 0, 0}},
                                  {"RightUpperLeg", {-20, 0, 0}},
                                  {"RightLowerLeg", {35, 0, 0}},
                                  {"Spine", {-5, 0, 0}}})
                      .Key(0.25f, {{"RightUpperArm", {0, 0, 170}},
                                   {"LeftUpperArm", {0, 0, -135}},
                                   {"LeftLowerArm", {-60, 0, 0}},
                                   {"LeftUpperLeg", {-5, 0, 0}},
                                   {"LeftLowerLeg", {5, 0, 0}},
                                   {"RightUpperLeg", {-5, 0, 0}},
                                   {"RightLowerLeg", {5, 0, 0}},
                                   {"Head", {-20, 8, 0}},
                                   {"Spine", {-8, 0, 0}}})
                      .Key(0.45f, {{"RightUpperArm", {0, 0, 150}},
                                   {"LeftUpperArm", {0, 0, -160}},
                                   {"LeftLowerArm", {-30, 0, 0}},
                                   {"LeftUpperLeg", {-20, 0, 0}},
                                   {"LeftLowerLeg", {35, 0, 0}},
                                   {"RightUpperLeg", {-20, 0, 0}},
                                   {"RightLowerLeg", {35, 0, 0}},
                                   {"Head", {-15, 0, 0}},
                                   {"Spine", {-5, 0, 0}}})
                      .Key(0.7f, {{"RightUpperArm", {0, 0, 135}},
                                  {"RightLowerArm", {-40, 0, 0}},
                                  {"LeftUpperArm", {0, 0, -170}},
                                  {"LeftLowerArm", {-10, 0, 0}},
                                  {"LeftUpperLeg", {-5, 0, 0}},
                                  {"LeftLowerLeg", {5, 0, 0}},
                                  {"RightUpperLeg", {-5, 0, 0}},
                                  {"RightLowerLeg", {5, 0, 0}},
                                  {"Head", {-20, -8, 0}},
                                  {"Spine", {-8, 0, 0}}})
                      .Key(0.9f, {{"RightLowerArm", {0, 0, 10}}})
                      .Hips(0, {0, HIPS_Y - 0.1f, 0})
                      .Hips(0.25f, {0, HIPS_Y + 0.12f, 0})
                      .Hips(0.45f, {0, HIPS_Y - 0.1f, 0})
                      .Hips(0.7f, {0, HIPS_Y + 0.12f, 0}));
  // Sad: head hung, shoulders slumped, the free hand to the face, a slow sway.
  clips.push_back(Clip("Cowboy_Sad", 3.0f, true, stand)
                      .Key(0.0f, {{"Spine", {14, 0, 0}},
                                  {"Chest", {12, 0, 2}},
                                  {"Neck", {14, 0, 0}},
                                  {"Head", {26, 0, 0}},
                                  {"LeftUpperArm", {-62, 18, -8}},
                                  {"LeftLowerArm", {-120, 0, 0}},
                                  {"LeftHand", {0, 0, 0}},
                                  {"RightUpperArm", {6, 0, 5}},
                                  {"RightLowerArm", {-5, 0, 0}},
                                  {"LeftUpperLeg", {-8, 0, 0}},
                                  {"LeftLowerLeg", {14, 0, 0}},
                                  {"RightUpperLeg", {-8, 0, 0}},
                                  {"RightLowerLeg", {14, 0, 0}}})
                      .Key(1.5f, {{"Chest", {16, 0, -2}}, {"Head", {30, 8, -4}}, {"LeftUpperArm", {-66, 20, -8}}})
                      .Hips(0, {0, HIPS_Y - 0.05f, 0})
                      .Hips(1.5f, {0.015f, HIPS_Y - 0.06f, 0}));
  return clips;
}

// Running legs: strides of `stride` degrees, knees lifted `knee` degrees on the swing.
Pose RunLegs(float phase, float stride, float knee) {
  // phase 0: left foot forward on the ground; 0.5: right foot forward.
  auto leg = [&](float p) -> std::pair<Vector3, Vector3> {
    // p in [0, 1): 0 contact in front, 0.25 under the body, 0.5 pushing off behind, 0.75 swinging through.
    float hip =
        p < 0.5f ? -stride + (stride * 1.8f) * (p / 0.5f) : 0.8f * stride - (stride * 1.8f) * ((p - 0.5f) / 0.5f);
    // The knee bends from 10 to 30 as the weight comes on, holds 30 until push-off, rises to
    // `knee` in mid-swing and straightens to 10 for the landing. The hip angle above and this one
    // both end where they began, so the cycle has no jump. With stride 38 and knee 85, p = 0,
    // 0.25, 0.5 and 0.75 give hips of -38, -3.8, 30.4 and -3.8 and knees of 10, 30, 30 and 85.
    float k = p < 0.25f   ? 10 + 20 * (p / 0.25f)
              : p < 0.5f  ? 30
              : p < 0.75f ? 30 + (knee - 30) * ((p - 0.5f) / 0.25f)
                          : knee - (knee - 10) * ((p - 0.75f) / 0.25f);
    return {{hip, 0, 0}, {k, 0, 0}};
  };
  auto [lh, lk] = leg(phase);
  // The right leg runs half a cycle apart from the left. The wrap keeps its phase below 1, as the
  // formulas expect: 0.75 becomes 1.25 and then 0.25.
  float rp = phase + 0.5f;
  if (rp >= 1.0f) rp -= 1.0f;
  auto [rh, rk] = leg(rp);
  // The foot follows from the knee: bent past 50 the leg is swinging, so the toes drop by 20
  // degrees, otherwise they are raised by 5. With a knee of 85 that picks out the one key in
  // mid-swing.
  return {{"LeftUpperLeg", lh},
          {"LeftLowerLeg", lk},
          {"RightUpperLeg", rh},
          {"RightLowerLeg", rk},
          {"LeftFoot", {lk.x > 50 ? 20.0f : -5.0f, 0, 0}},
          {"RightFoot", {rk.x > 50 ? 20.0f : -5.0f, 0, 0}}};
}

Clip RunCycle(const std::string& name, float length, float stride, float knee, float lean, bool panicked) {
  Pose base = Stand();
  // The lean is shared out along the trunk, and the head tips back by 0.8 of it so the runner
  // looks ahead. At 24 the face is left with 24 + 7.2 - 19.2 = 12 degrees, half the lean.
  base["Spine"] = {lean, 0, 0};
  base["Chest"] = {lean * 0.3f, 0, 0};
  base["Head"] = {-lean * 0.8f, 0, 0};
  Clip c(name, length, true, base);
  for (int i = 0; i < 4; ++i) {
    float phase = static_cast<float>(i) / 4.0f;
    Pose p = RunLegs(phase, stride, knee);
    // Arms swing against the legs; a fleeing bystander flails them high and wide.
    float swing = i == 0 ? 1.0f : i == 2 ? -1.0f : 0.0f;
    if (panicked) {
      // The -30 shifts the whole swing forward, so the left arm's x runs through -70, -30, 10 and
      // -30.
      p["LeftUpperArm"] = {-40 * swing - 30, 0, -45 - 10 * swing};
      p["RightUpperArm"] = {40 * swing - 30, 0, 45 - 10 * swing};
      p["LeftLowerArm"] = {-70, 0, 0};
      p["RightLowerArm"] = {-70, 0, 0};
      p["Head"] = {-lean * 0.8f, i == 1 ? -25.0f : (i == 3 ? 25.0f : 0.0f), 0};  // looking back over the shoulder
    } else {
      p["LeftUpperArm"] = {45 * swing, 0, -10};
      p["RightUpperArm"] = {-45 * swing, 0, 10};
      p["LeftLowerArm"] = {-85, 0, 0};
      p["RightLowerArm"] = {-85, 0, 0};
      // The chest twists against the hips, by -12 where they turn by 8. A pose entry replaces all
      // three angles, so the lean from the base has to be repeated here or the chest would
      // straighten up.
      p["Chest"] = {lean * 0.3f, -12 * swing, 0};
    }
    p["Hips"] = {0, 8 * swing, 0};
    c.Key(phase * length, p);
    // The body is lowest when a foot lands (0.92) and highest between the landings (1.0).
    float y = (i % 2 == 0) ? HIPS_Y - 0.05f : HIPS_Y + 0.03f;
    c.Hips(phase * length, {0, y, 0});
  }
  // Timed to RunLegs, where the left foot lands at phase 0 and the right one at 0.5.
  c.Event(0.0f, "FootL").Event(length * 0.5f, "FootR");
  return c;
}

// One fall serves both directions, with `dir` flipping pitch and travel. Backwards ends at -88
// degrees, lying on the back 0.58 behind the start; forwards ends at 88, face down 0.58 ahead and
// twisted by 40. The clip is clamped and not looped, so its last pose is the body on the ground.
Clip Fall(const std::string& name, bool backwards) {
  const float dir = backwards ? -1.0f : 1.0f;
  Clip c(name, 1.3f, false, Stand());
  // Starts from the standing pose. In the jolt that follows the trunk bends against the fall, by
  // -dir, before the hips tip the body over with dir.
  c.Key(0.0f, {});
  // Hit: a jolt, arms thrown out.
  c.Key(0.12f, {{"Spine", {-dir * 12, 0, 0}},
                {"Chest", {-dir * 10, 0, 0}},
                {"Head", {-dir * 20, 0, 0}},
                {"LeftUpperArm", {dir * 20, 0, -60}},
                {"RightUpperArm", {dir * 20, 0, 60}},
                {"LeftLowerArm", {-30, 0, 0}},
                {"RightLowerArm", {-30, 0, 0}}});
  // Knees give.
  c.Key(0.45f, {{"Hips", {dir * 25, backwards ? 0.0f : 30.0f, 0}},
                {"LeftUpperLeg", {-40, 0, -5}},
                {"RightUpperLeg", {-30, 0, 5}},
                {"LeftLowerLeg", {70, 0, 0}},
                {"RightLowerLeg", {60, 0, 0}},
                {"Head", {-dir * 10, 0, 0}},
                {"LeftUpperArm", {dir * 30, 0, -80}},
                {"RightUpperArm", {dir * 30, 0, 80}}});
  // Down.
  c.Key(0.85f, {{"Hips", {dir * 90, backwards ? 0.0f : 40.0f, 0}},
                {"Spine", {0, 0, 0}},
                {"Chest", {0, 0, 0}},
                {"LeftUpperLeg", {-10, 0, -8}},
                {"RightUpperLeg", {-4, 0, 8}},
                {"LeftLowerLeg", {15, 0, 0}},
                {"RightLowerLeg", {8, 0, 0}},
                {"Head", {0, backwards ? 30.0f : -20.0f, 0}},
                {"LeftUpperArm", {0, 0, -100}},
                {"RightUpperArm", {0, 0, 95}},
                {"LeftLowerArm", {-15, 0, 0}},
                {"RightLowerArm", {-10, 0, 0}}});
  // A last settle.
  c.Key(1.0f, {{"Hips", {dir * 86, backwards ? 0.0f : 40.0f, 0}},
               {"Head", {backwards ? -5.0f : 5.0f, backwards ? 35.0f : -25.0f, 0}}});
  // The body rebounds a little before it lies still: the pitch goes 90, 86, 88 while the hip
  // height goes 0.16, 0.19, 0.15.
  c.Key(1.3f, {{"Hips", {dir * 88, backwards ? 0.0f : 40.0f, 0}}});
  // The positions use the same times as the poses, so the body sinks while it tips. Rotation alone
  // would turn the figure about its hips and leave it lying in the air at 0.97.
  c.Hips(0.0f, {0, HIPS_Y, 0});
  c.Hips(0.12f, {0, HIPS_Y, dir * 0.05f});
  c.Hips(0.45f, {0, HIPS_Y - 0.35f, dir * 0.12f});
  c.Hips(0.85f, {0, 0.16f, dir * 0.55f});
  c.Hips(1.0f, {0, 0.19f, dir * 0.57f});
  c.Hips(1.3f, {0, 0.15f, dir * 0.58f});
  // Placed on the key where the body first reaches 90 degrees.
  c.Event(0.85f, "Thud");
  return c;
}

// PeopleController refers to these clips by name, so a clip renamed here needs its state changed
// there.
std::vector<Clip> GoodPeopleClips() {
  std::vector<Clip> clips;
  // Rest: standing about, glancing left and right, shifting weight.
  clips.push_back(Clip("GoodPeople_Rest", 4.0f, true, Stand())
                      .Key(0.0f, {{"Head", {0, 0, 0}}, {"Hips", {0, 0, 2}}, {"Chest", {0, 0, -1}}})
                      .Key(0.8f, {{"Head", {-4, 40, 0}}, {"Chest", {0, 10, -1}}})
                      .Key(1.6f, {{"Head", {0, 35, 0}}})
                      .Key(2.2f, {{"Head", {0, 0, 0}}, {"Hips", {0, 0, -2}}, {"Chest", {0, 0, 1}}})
                      .Key(3.0f, {{"Head", {-4, -40, 0}}, {"Chest", {0, -10, 1}}})
                      .Key(3.5f, {{"Head", {0, -35, 0}}})
                      .Hips(0.0f, {0.015f, HIPS_Y, 0})
                      .Hips(2.0f, {-0.015f, HIPS_Y, 0}));
  // The final `true` picks the flailing arms. Stride and lean are smaller than in the bandits'
  // chase, 38 and 8 against 45 and 24.
  clips.push_back(RunCycle("GoodPeople_Run", 0.6f, 38, 85, 8, true));
  // Dance: a hop from foot to foot, one arm waving high, the other on the hip, swapping sides.
  Clip dance("GoodPeople_Dance", 1.2f, true, Stand());
  // Four keys, 0.3 apart, fill the 1.2 of the clip together with the closing one. The right arm
  // waves for i = 0 and 1 and the left for 2 and 3, while the legs change at each key.
  for (int i = 0; i < 4; ++i) {
    bool right = i < 2;
    bool up = i % 2 == 0;
    float s = right ? 1.0f : -1.0f;
    Pose p;
    p["RightUpperArm"] = right ? Vector3(0, 0, up ? 160.0f : 140.0f) : Vector3(-10, 0, 45);
    p["RightLowerArm"] = right ? Vector3(0, 0, up ? 25.0f : -25.0f) : Vector3(-100, 0, 0);
    p["LeftUpperArm"] = right ? Vector3(-10, 0, -45) : Vector3(0, 0, up ? -160.0f : -140.0f);
    p["LeftLowerArm"] = right ? Vector3(-100, 0, 0) : Vector3(0, 0, up ? -25.0f : 25.0f);
    // The spine rolls by as much as the hips but the other way, 6 against -6, so the trunk stays
    // upright over the swaying hips.
    p["Hips"] = {0, s * 20, s * 6};
    p["Spine"] = {0, 0, -s * 6};
    p["Head"] = {-8, -s * 15, s * 10};
    // The legs depend on `up` alone: the left knee is raised on even keys and the right one on odd
    // keys, whichever arm is waving.
    p["LeftUpperLeg"] = up ? Vector3(-30, 0, -5) : Vector3(0, 0, -4);
    p["LeftLowerLeg"] = up ? Vector3(60, 0, 0) : Vector3(5, 0, 0);
    p["RightUpperLeg"] = up ? Vector3(0, 0, 4) : Vector3(-30, 0, 5);
    p["RightLowerLeg"] = up ? Vector3(5, 0, 0) : Vector3(60, 0, 0);
    dance.Key(0.3f * static_cast<float>(i), p);
    // The hips shift 0.04 towards the waving side and go up to 1.03 on even keys and down to 0.94
    // on odd ones, which makes the hop.
    dance.Hips(0.3f * static_cast<float>(i), {s * 0.04f, HIPS_Y + (up ? 0.06f : -0.03f), 0});
  }
  clips.push_back(dance);
  // Bystanders fall on their backs; the bandits use the same function to fall on their faces.
  clips.push_back(Fall("GoodPeople_Dead", true));
  return clips;
}

std::vector<Clip> BadPeopleClips() {
  std::vector<Clip> clips;
  // Idle: a menacing stance, fists at the sides, shoulders rolling.
  Pose menace = Stand();
  // Bones not changed here keep their angles from Stand. The spine leans 8 degrees forward and the
  // head 8 back, so the face stays level.
  menace["LeftUpperArm"] = {0, 0, -18};
  menace["RightUpperArm"] = {0, 0, 18};
  menace["LeftLowerArm"] = {-30, 0, 0};
  menace["RightLowerArm"] = {-30, 0, 0};
  menace["LeftUpperLeg"] = {0, 0, -8};
  menace["RightUpperLeg"] = {0, 0, 8};
  menace["Spine"] = {8, 0, 0};
  menace["Head"] = {-8, 0, 0};
  clips.push_back(Clip("BadPeople_Idle", 2.0f, true, menace)
                      .Key(0.0f, {{"Chest", {0, 8, 0}}})
                      .Key(1.0f, {{"Chest", {4, -8, 0}}})
                      .Hips(0.0f, {0, HIPS_Y - 0.02f, 0})
                      .Hips(1.0f, {0, HIPS_Y - 0.04f, 0}));
  // Chase: a hunched, pumping, menacing run.
  clips.push_back(RunCycle("BadPeople_Chase", 0.55f, 45, 95, 24, false));
  // Dance: a rowdy stomp with both fists punching the air in turn.
  Clip dance("BadPeople_Dance", 0.8f, true, menace);
  // The pose depends only on whether i is even, so the pair of keys plays twice within the 0.8 of
  // the clip: 0 equals 0.4, and 0.2 equals 0.6.
  for (int i = 0; i < 4; ++i) {
    float s = i % 2 == 0 ? 1.0f : -1.0f;
    bool stomp = i % 2 == 0;
    Pose p;
    // On even keys the right fist goes up while the left knee lifts, and on odd keys the other way
    // round.
    p["RightUpperArm"] = s > 0 ? Vector3(0, 0, 165) : Vector3(-30, 0, 40);
    p["RightLowerArm"] = s > 0 ? Vector3(-10, 0, 0) : Vector3(-110, 0, 0);
    p["LeftUpperArm"] = s < 0 ? Vector3(0, 0, -165) : Vector3(-30, 0, -40);
    p["LeftLowerArm"] = s < 0 ? Vector3(-10, 0, 0) : Vector3(-110, 0, 0);
    p["Spine"] = {stomp ? 15.0f : 5.0f, 0, s * 6};
    p["Head"] = {stomp ? -20.0f : -5.0f, s * 10, 0};
    p["Hips"] = {0, s * 12, 0};
    p["LeftUpperLeg"] = s > 0 ? Vector3(-50, 0, -10) : Vector3(-10, 0, -10);
    p["LeftLowerLeg"] = s > 0 ? Vector3(80, 0, 0) : Vector3(20, 0, 0);
    p["RightUpperLeg"] = s < 0 ? Vector3(-50, 0, 10) : Vector3(-10, 0, 10);
    p["RightLowerLeg"] = s < 0 ? Vector3(80, 0, 0) : Vector3(20, 0, 0);
    dance.Key(0.2f * static_cast<float>(i), p);
    // The body sinks to 0.89 on even keys and rises to 0.99 on odd ones.
    dance.Hips(0.2f * static_cast<float>(i), {0, HIPS_Y + (stomp ? -0.08f : 0.02f), 0});
  }
  clips.push_back(dance);
  clips.push_back(Fall("BadPeople_Dead", false));
  return clips;
}

// ---------------------------------------------------------------------------------------------
// Controllers

json Trigger(const std::string& name) { return {{"name", name}, {"type", "trigger"}}; }
// `clip` has to be the name of a Clip from the lists above; nothing here checks it.
json State(const std::string& name, const std::string& clip) { return {{"name", name}, {"clip", clip}}; }
// Wraps the trigger as a list of one condition, the form that both Any and From put under
// "conditions".
json On(const std::string& trigger) { return json::array({{{"parameter", trigger}, {"mode", "if"}}}); }
// A transition from any state that also goes into the state itself, so no trigger stays pending.
json Any(const std::string& to, const std::string& trigger, float duration) {
  return {{"to", to}, {"conditions", On(trigger)}, {"duration", duration}, {"canTransitionToSelf", true}};
}
// Applies only to the state it names, so the same trigger can lead elsewhere, or nowhere, from
// another one.
json From(const std::string& from, const std::string& to, const std::string& trigger, float duration) {
  return {{"from", from}, {"to", to}, {"conditions", On(trigger)}, {"duration", duration}};
}
// Carries no condition and so needs no trigger: exitTime 1.0 stands for the end of the clip.
json AfterEnd(const std::string& from, const std::string& to, float duration) {
  return {{"from", from}, {"to", to}, {"exitTime", 1.0}, {"duration", duration}};
}

// UnloadGun starts Draw, which runs on into Ready by itself. Aim and Shoot lead on from there, and
// a shot goes back to Aim on its trigger or to Ready when it ends. Idle has no transition for Aim
// or Shoot, so the pistol has to be drawn first.
json CowboyController() {
  json doc;
  doc["name"] = "Cowboy";
  doc["parameters"] = json::array(
      {Trigger("UnloadGun"), Trigger("Aim"), Trigger("Shoot"), Trigger("Victory"), Trigger("Sad"), Trigger("Reset")});
  json layer;
  layer["name"] = "Base";
  // Has to be the name of a state in the list below, not of a clip.
  layer["entry"] = "Idle";
  layer["states"] =
      json::array({State("Idle", "Cowboy_Idle"), State("Draw", "Cowboy_Draw"), State("Ready", "Cowboy_Ready"),
                   State("Aim", "Cowboy_Aim"), State("Shoot", "Cowboy_Shoot"), State("Victory", "Cowboy_Victory"),
                   State("Sad", "Cowboy_Sad")});
  // Shoot can be reached from Draw and Ready too, so a quick shot needs no aiming first. The
  // blends into it are short, 0.03 to 0.05, because the clip's recoil peaks at 0.05 and a longer
  // blend would swallow it.
  layer["transitions"] = json::array({AfterEnd("Draw", "Ready", 0.15f), From("Draw", "Aim", "Aim", 0.12f),
                                      From("Ready", "Aim", "Aim", 0.12f), From("Aim", "Shoot", "Shoot", 0.03f),
                                      From("Ready", "Shoot", "Shoot", 0.05f), From("Draw", "Shoot", "Shoot", 0.05f),
                                      From("Shoot", "Aim", "Aim", 0.06f), AfterEnd("Shoot", "Ready", 0.25f)});
  // These can interrupt any of the states, a running shot included, which is how Reset leads back
  // to Idle from Victory or Sad.
  layer["anyState"] = json::array({Any("Draw", "UnloadGun", 0.1f), Any("Victory", "Victory", 0.25f),
                                   Any("Sad", "Sad", 0.4f), Any("Idle", "Reset", 0.25f)});
  doc["layers"] = json::array({layer});
  return doc;
}

// Both kinds move between states through anyState alone, so a trigger works the same whatever is
// playing. That holds for Dead as well: it is not final, and another trigger leads out of it
// again.
json PeopleController(const std::string& name, bool good) {
  json doc;
  doc["name"] = name;
  json layer;
  layer["name"] = "Base";
  if (good) {
    doc["parameters"] = json::array({Trigger("Run"), Trigger("Dance"), Trigger("Rest"), Trigger("Dead")});
    layer["entry"] = "Rest";
    layer["states"] = json::array({State("Rest", "GoodPeople_Rest"), State("Run", "GoodPeople_Run"),
                                   State("Dance", "GoodPeople_Dance"), State("Dead", "GoodPeople_Dead")});
    layer["anyState"] = json::array({Any("Dead", "Dead", 0.08f), Any("Run", "Run", 0.15f), Any("Rest", "Rest", 0.3f),
                                     Any("Dance", "Dance", 0.25f)});
  } else {
    // There is no trigger for Idle, so a bandit is in it from the entry until the first trigger
    // and does not come back to it.
    doc["parameters"] = json::array({Trigger("Chase"), Trigger("Dance"), Trigger("Dead")});
    layer["entry"] = "Idle";
    layer["states"] = json::array({State("Idle", "BadPeople_Idle"), State("Chase", "BadPeople_Chase"),
                                   State("Dance", "BadPeople_Dance"), State("Dead", "BadPeople_Dead")});
    layer["anyState"] =
        json::array({Any("Dead", "Dead", 0.08f), Any("Chase", "Chase", 0.15f), Any("Dance", "Dance", 0.25f)});
  }
  doc["layers"] = json::array({layer});
  return doc;
}

}  // namespace

// Lists the names without building a figure. Spelling and order have to agree with Characters,
// which takes its names from the looks themselves.
std::vector<std::string> CharacterGenerator::TemplateNames() {
  std::vector<std::string> names = {"Cowboy"};
  for (int i = 0; i < BYSTANDERS; ++i) names.push_back("Bystander_" + std::to_string(i));
  for (int i = 0; i < BANDITS; ++i) names.push_back("Bandit_" + std::to_string(i));
  return names;
}

std::vector<std::pair<json, ModelWriter>> CharacterGenerator::Characters() {
  // The second item is the controller's name: one for the gunslinger, one shared by the bystanders
  // and one shared by the bandits.
  std::vector<std::pair<Look, const char*>> cast = {{Gunslinger(), "Cowboy"}};
  for (const Look& k : Bystanders()) cast.emplace_back(k, "GoodPeople");
  for (const Look& k : Bandits()) cast.emplace_back(k, "BadPeople");
  std::vector<std::pair<json, ModelWriter>> out;
  for (const auto& [look, controller] : cast) {
    // The model file: the rig's bones as nodes, every part baked in the rig's pose into one
    // skinned mesh over them; the pistol, which the gunslinger draws and puts away, its own mesh.
    json doc = Character(look, controller);
    ModelWriter model("characters/" + look.name + ".glb");
    // Has to run before the next line, which moves the tree out of `doc`.
    model.AddCharacter(doc, look.name + "Rig", {"Pistol"});
    out.emplace_back(std::move(doc), std::move(model));
  }
  return out;
}

// Gathers templates, clips and controllers into one list, with the relative path as the first item
// of each pair.
std::vector<std::pair<std::string, json>> CharacterGenerator::Build() {
  std::vector<std::pair<std::string, json>> files;
  // Only the documents are used here; the models made along with them are dropped when the loop
  // ends.
  for (auto& [doc, model] : Characters()) {
    // Copied out first, because `doc` is moved into the list on the next line and no longer holds
    // its name after that.
    std::string name = doc.value("name", std::string());
    files.emplace_back("templates/" + name + ".json", std::move(doc));
  }
  // The clip names become file names in one folder, so they have to be unique across the three
  // sets.
  for (const auto& set : {CowboyClips(), GoodPeopleClips(), BadPeopleClips()})
    for (const Clip& c : set) files.emplace_back("animation/clips/" + c.Name() + ".json", c.Build());
  // For the three controllers, the file name, the name inside the document and the string that
  // Characters gives to the Animator are the same word.
  files.emplace_back("animation/Cowboy.json", CowboyController());
  files.emplace_back("animation/GoodPeople.json", PeopleController("GoodPeople", true));
  files.emplace_back("animation/BadPeople.json", PeopleController("BadPeople", false));
  return files;
}

}  // namespace assetgen
