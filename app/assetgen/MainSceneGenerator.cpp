#include "app/assetgen/MainSceneGenerator.h"

#include <cstdio>
#include <set>
#include <string>

#include "app/assetgen/AssetFile.h"
#include "app/assetgen/UiSceneGenerator.h"
#include "engine/animation/AnimationTypes.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioTypes.h"
#include "engine/core/Log.h"
#include "engine/core/SceneFile.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/navigation/NavigationTypes.h"
#include "engine/particles/ParticleEffectFile.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTypes.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTypes.h"
#include "framework/audio/AudioManager.h"
#include "framework/level/LevelBeginButton.h"
#include "framework/level/LevelHomeButton.h"
#include "framework/level/LevelProgressBar.h"
#include "framework/raycast/TouchDragger.h"
#include "framework/registry/FrameworkTypes.h"
#include "framework/singleton/DefaultConfig.h"
#include "framework/singleton/HelperInitializeOrder.h"
#include "framework/vfx/AutoLineRendererRaycast.h"
#include "game/GameTypes.h"
#include "game/MainGameManager.h"
#include "game/arena/GameDefine.h"
#include "game/arena/NavMeshManager.h"
#include "game/cowboy/CameraShake.h"
#include "game/cowboy/Cowboy.h"
#include "game/cowboy/Pistol.h"
#include "game/cowboy/ShellCasing.h"
#include "game/people/PeopleGenerator.h"
#include "game/people/PeopleTemplates.h"

namespace assetgen {

namespace {

using engine::SceneObject;
using engine::Transform;
using engine::Vector3;

// Every object is made inactive so that nothing of the game runs in the generator; the ones
// named here are written active.
struct Builder {
  engine::Scene& scene;
  std::set<std::string> active;

  SceneObject* Root(const char* name, bool on = true) {
    SceneObject* o = SceneObject::Create(name, scene);
    o->SetActive(false);
    if (on) active.insert(name);
    return o;
  }
};

SceneObject* Child(const char* name, Transform& parent) {
  SceneObject* o = SceneObject::Create(name, &parent);
  return o;
}

// The first object of this name below `root`, at any depth.
Transform* Below(Transform& root, std::string_view name) {
  for (int i = 0; i < root.ChildCount(); ++i) {
    Transform* child = root.GetChild(i);
    if (child->GetSceneObject().GetName() == name) return child;
    if (Transform* t = Below(*child, name)) return t;
  }
  return nullptr;
}

// A template copy under `parent` (inactive there), or none with an error.
SceneObject* FromTemplate(const char* name, Transform& parent, bool effect) {
  SceneObject* o = nullptr;
  if (effect) {
    if (auto t = engine::ParticleEffectFile::LoadTemplate(name)) o = t->Instantiate(&parent);
  } else if (auto t = engine::Template::Load(name)) {
    o = t->Instantiate(&parent);
  }
  if (!o) engine::Log::Error("main scene: the template {} could not be built", name);
  return o;
}

SceneObject* Gunslinger(Builder& b, SceneObject* holder, framework::TouchDragger* dragger, Transform& templates) {
  SceneObject* cowboyObject = FromTemplate("Cowboy", holder->GetTransform(), false);
  if (!cowboyObject) return nullptr;
  cowboyObject->SetActive(false);
  cowboyObject->GetTransform().SetParent(nullptr, false);
  cowboyObject->GetTransform().SetPositionAndRotation(
      {MainSceneGenerator::COWBOY_X, 0.0f, MainSceneGenerator::COWBOY_Z}, engine::Quaternion::Identity());
  b.active.insert(cowboyObject->GetName());
  Transform& root = cowboyObject->GetTransform();
  Transform* pistolT = Below(root, "Pistol");
  Transform* muzzle = pistolT ? pistolT->Find("Muzzle") : nullptr;
  if (!pistolT || !muzzle) {
    engine::Log::Error("main scene: the gunslinger has no Pistol/Muzzle");
    return cowboyObject;
  }
  // The barrel runs down the hand's -y; the mount's +z looks along it.
  SceneObject* mount = Child("Barrel Axis", *muzzle);
  mount->GetTransform().SetLocalRotation(engine::Quaternion::LookRotation({0, -1, 0}, {0, 0, 1}));
  SceneObject* blast = FromTemplate("Fx_MuzzleBlast", mount->GetTransform(), true);
  SceneObject* aim = Child("AimLine", mount->GetTransform());
  aim->GetTransform().SetLocalPosition({0, 0, 0.02f});
  auto* line = aim->AddComponent<engine::LineRenderer>();
  line->SetStartWidth(0.16f);
  line->SetEndWidth(0.06f);
  line->SetStartColor({1.0f, 0.2f, 0.1f, 1.0f});
  line->SetEndColor({1.0f, 0.55f, 0.2f, 0.8f});
  auto* ray = aim->AddComponent<framework::AutoLineRendererRaycast>();
  ray->_layerMask = (1 << game::GameDefine::LAYER_ENVIRONMENT()) | (1 << game::GameDefine::LAYER_PEOPLE());
  ray->_maxDistance = 60.0f;
  aim->SetActive(false);
  // Casings leave the frame on the gun's right, above the hand.
  SceneObject* port = Child("ShellPort", *pistolT);
  port->GetTransform().SetLocalPosition({0.03f, -0.06f, 0.0f});

  SceneObject* shell = Child("ShellCasing", templates);
  shell->GetTransform().SetLocalScale({0.025f, 0.03f, 0.025f});
  engine::SceneFile::LoadFields(*shell->AddComponent<engine::MeshFilter>(), {{"_mesh", "primitives/Cylinder"}});
  engine::SceneFile::LoadFields(
      *shell->AddComponent<engine::MeshRenderer>(),
      {{"_materials", {{{"_shader", "Standard"}, {"_color", {0.93, 0.7, 0.26, 1.0}}, {"_glossiness", 0.8}}}}});
  auto* casing = shell->AddComponent<game::ShellCasing>();

  SceneObject* impact = FromTemplate("Fx_BulletImpact", templates, true);

  auto* pistol = pistolT->GetSceneObject().AddComponent<game::Pistol>();
  if (blast) {
    pistol->_fireBlastTransform = &blast->GetTransform();
    // A random roll about the barrel.
    pistol->_fireBlastAnglesMin = {0, 0, 0};
    pistol->_fireBlastAnglesMax = {0, 0, 360};
  }
  pistol->_lineRenderer = line;
  pistol->_autoLineRendererRaycast = ray;
  if (impact) pistol->_bulletImpactParticle = impact->GetComponent<framework::ParticleObject>();
  engine::SceneFile::LoadFields(*pistol,
                                {{"_shootClip", "audio/gunshot.ogg"}, {"_shellClip", "audio/shell_casing.ogg"}});
  pistol->_shellCasing = casing;
  pistol->_shellPort = &port->GetTransform();
  pistolT->GetSceneObject().SetActive(false);

  auto* cowboy = cowboyObject->AddComponent<game::Cowboy>();
  cowboy->_touchDragger = dragger;
  cowboy->_pistol = pistol;
  // The barrel runs along the hand's -y: the hand angle tilts it about the hand's -x (up is +).
  cowboy->_handAxis = {-1.0f, 0.0f, 0.0f};
  engine::SceneFile::LoadFields(*cowboy, {{"_unloadClip", "audio/draw_gun.ogg"}});
  return cowboyObject;
}

SceneObject* FindBelow(SceneObject* root, const char* path) {
  if (!root) return nullptr;
  Transform* t = root->GetTransform().Find(path);
  if (!t) engine::Log::Error("main scene: the screens have no {}", path);
  return t ? &t->GetSceneObject() : nullptr;
}

// The screens, built by the UI generator, with what the main game manager needs added: the
// hearts as one heart and its number, the caption's text and the hand.
void Screens(Builder& b, game::MainGameManager& manager) {
  nlohmann::json ui = UiSceneGenerator::Build();
  for (auto& o : ui["objects"]) o["active"] = false;
  if (!engine::SceneFile::Load(b.scene, ui)) {
    engine::Log::Error("main scene: the screens could not be built");
    return;
  }
  b.active.insert("LevelScreens");
  b.active.insert("EventSystem");
  SceneObject* root = nullptr;
  for (const auto& r : b.scene.Roots())
    if (r->GetName() == "LevelScreens") root = r.get();
  auto panel = [&](const char* name) { return FindBelow(root, (std::string("SafeArea/") + name).c_str()); };
  manager._homePanel = panel("HomePanel");
  manager._playPanel = panel("PlayPanel");
  manager._pausePanel = panel("PausePanel");
  manager._completePanel = panel("CompletePanel");
  manager._gameOver0Panel = panel("GameOver0Panel");
  manager._gameOver1Panel = panel("GameOver1Panel");
  manager._tutorialPanel = panel("TutorialPanel");
  if (SceneObject* o = panel("HomePanel/Info"))
    manager._levelProgressBar = o->GetComponent<framework::LevelProgressBar>();
  if (SceneObject* o = panel("PlayPanel/Score")) manager._scoreText = o->GetComponentInChildren<engine::Text>(true);

  // The tutorial: the caption's text and the hand; the "got it" button would cut the script short.
  if (SceneObject* o = panel("TutorialPanel/Caption/Text")) manager._descriptionText = o->GetComponent<engine::Text>();
  if (SceneObject* o = panel("TutorialPanel/Hand")) manager._tutorialHand = o->GetComponent<engine::Image>();
  if (SceneObject* o = panel("TutorialPanel/StartButton")) engine::DestroyImmediate(o);

  // NEXT leads to the home screen of the level just unlocked, in its arena (a begin from the
  // complete screen would play the same level number again).
  if (SceneObject* next = panel("CompletePanel/Panel/Face/NextButton/Face")) {  // the face holds the button
    if (auto* begin = next->GetComponent<framework::LevelBeginButton>()) engine::DestroyImmediate(begin);
    engine::SceneFile::LoadFields(*next->AddComponent<framework::LevelHomeButton>(), {{"_delay", 1.0}});
  }

  // Hearts: one heart and the number left beside it.
  if (SceneObject* hearts = panel("PlayPanel/Hearts")) {
    SceneObject* heart = FindBelow(hearts, "Heart0");
    for (const char* extra : {"Heart1", "Heart2"})
      if (Transform* t = hearts->GetTransform().Find(extra)) engine::DestroyImmediate(&t->GetSceneObject());
    if (heart) manager._heartImage = heart->GetComponent<engine::Image>();
    SceneObject* count = Child("Count", hearts->GetTransform());
    auto* rect = count->AddComponent<engine::RectTransform>();
    rect->SetAnchorMin({0, 0.5f});
    rect->SetAnchorMax({0, 0.5f});
    rect->SetPivot({0, 0.5f});
    rect->SetAnchoredPosition({112, 0});
    rect->SetSizeDelta({200, 100});
    auto* text = count->AddComponent<engine::Text>();
    text->SetText("3");
    text->SetFontSize(72);
    text->SetAlignment(engine::Text::EAnchor::MiddleLeft);
    text->SetColor({1.0f, 0.965f, 0.875f, 1.0f});
    text->SetOutline({0.23f, 0.12f, 0.05f, 1}, 6);
    manager._heartText = text;
  }
}

}  // namespace

nlohmann::json MainSceneGenerator::Build() {
  engine::World world;
  engine::RegisterRenderTypes();
  engine::RegisterPhysicsTypes();
  engine::RegisterNavigationTypes();
  engine::RegisterAnimationTypes();
  engine::RegisterAudioTypes();
  engine::RegisterUiTypes();
  engine::RegisterParticleTypes();
  framework::RegisterFrameworkTypes();
  game::RegisterGameTypes();
  engine::Scene& scene = engine::SceneManager::CreateScene("Main");
  Builder b{scene, {}};

  // Inactive: what the game copies (people, effects, casings), and where the generator builds.
  SceneObject* templates = b.Root("Templates", false);

  // The application frame, then the managers in their order (both types come up first wherever the
  // file puts them); the rest comes up on demand.
  engine::SceneFile::LoadFields(*b.Root("Config")->AddComponent<framework::DefaultConfig>(),
                                {{"_multiTouchEnabled", false}});
  b.Root("Initializer")->AddComponent<framework::HelperInitializeOrder>();
  engine::SceneFile::LoadFields(*b.Root("AudioManager")->AddComponent<framework::AudioManager>(),
                                {{"_musicClips", {"audio/music_gallop.ogg", "audio/music_sunset.ogg"}},
                                 {"_soundClips",
                                  {"audio/gunshot.ogg", "audio/shell_casing.ogg", "audio/draw_gun.ogg",
                                   "audio/bystander_cry.ogg", "audio/attacker_grunt.ogg", "audio/applause.ogg",
                                   "audio/button_click.ogg", "audio/countdown_tick.ogg", "audio/wind.ogg"}}});
  // The difficulty ramp of the game (assets/templates/Difficulty.json).
  if (SceneObject* difficulty = FromTemplate("Difficulty", templates->GetTransform(), false)) {
    difficulty->SetActive(false);
    difficulty->GetTransform().SetParent(nullptr, false);
    b.active.insert(difficulty->GetName());
  }
  b.Root("EnvironmentManager")->AddComponent<game::EnvironmentManager>();
  b.Root("NavMeshManager")->AddComponent<game::NavMeshManager>();

  // The game's camera: behind and above the gunslinger, the arena ahead.
  SceneObject* eye = b.Root("Main Camera");
  eye->SetTag(engine::Camera::MAIN_CAMERA_TAG);
  eye->GetTransform().SetPosition({CAMERA_X, CAMERA_Y, CAMERA_Z});
  eye->GetTransform().LookAt({CAMERA_X, LOOK_Y, LOOK_Z});
  eye->AddComponent<engine::Camera>()->SetFieldOfView(60.0f);
  eye->AddComponent<engine::AudioListener>();
  eye->AddComponent<game::CameraShake>();

  // Its type runs before the gunslinger's (TouchDragger::EXECUTION_ORDER), wherever the file puts it,
  // so that a finger down is seen by him in the same frame.
  auto* dragger = b.Root("TouchDragger")->AddComponent<framework::TouchDragger>();

  SceneObject* cowboy = Gunslinger(b, templates, dragger, templates->GetTransform());

  SceneObject* generatorObject = b.Root("PeopleGenerator");
  auto* generator = generatorObject->AddComponent<game::PeopleGenerator>();
  game::PeopleTemplates::Fill(*generator, &templates->GetTransform());

  auto* manager = b.Root("MainGameManager")->AddComponent<game::MainGameManager>();
  manager->_peopleGenerator = generator;
  if (cowboy) manager->_cowboy = cowboy->GetComponent<game::Cowboy>();
  engine::SceneFile::LoadFields(*manager, {{"_applaudClip", "audio/applause.ogg"}});
  Screens(b, *manager);

  nlohmann::json doc = engine::SceneFile::Save(scene);
  doc["name"] = "Main";
  for (auto& o : doc["objects"])
    if (b.active.count(o.value("name", ""))) o.erase("active");
  return doc;
}

bool MainSceneGenerator::Write(const std::filesystem::path& scenesDir) {
  std::filesystem::create_directories(scenesDir);
  std::filesystem::path file = scenesDir / "Main.json";
  // A piece that could not be built fails the run rather than writing a scene without it.
  engine::LogCapture log(true);
  nlohmann::json doc = Build();
  if (log.Count(engine::ELogLevel::Error) > 0) {
    std::fprintf(stderr, "highnoon-assets: the main scene is incomplete; %s is not written\n", file.string().c_str());
    return false;
  }
  return WriteAsset(file, doc.dump(1) + "\n");
}

}  // namespace assetgen
