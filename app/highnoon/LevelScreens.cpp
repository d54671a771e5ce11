/*
 * Shows the panel that fits the level's state and offers two test buttons in place of real
 * shooting. The buttons change the score, progress or lost hearts and report the end to
 * LevelManager, whose state event comes back to Show and switches the panels. _lost is the only
 * count kept here; it is shared by the buttons, Show and HandleRevived, and ShowHearts paints it.
 * Prepare sets up the type, the preferences and the tweens, and Attach needs the screens' scene to
 * be loaded, since it looks up its root.
 */
#include "app/highnoon/LevelScreens.h"

#include "engine/core/Lifecycle.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"
#include "engine/prefs/MemoryPrefsStore.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PrimitiveMeshes.h"
#include "engine/tween/TweenEngine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/advertise/AdvertiseManager.h"
#include "framework/level/LevelManager.h"

namespace app {

namespace {

using framework::ELevelState;
using framework::LevelManager;

// One coloured primitive of the backdrop. The mesh is shared between shapes of the same type,
// while each gets a material of its own, so a colour affects one shape only.
void Shape(engine::EPrimitiveType type, engine::Vector3 position, engine::Vector3 scale, engine::Color color) {
  auto* o = engine::SceneObject::Create("Backdrop");
  o->GetTransform().SetPosition(position);
  o->GetTransform().SetLocalScale(scale);
  o->AddComponent<engine::MeshFilter>()->SetSharedMesh(engine::PrimitiveMeshes::Shared(type));
  auto material = engine::Material::Create("Standard");
  material->SetColor(color);
  o->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
}

// A desert in late afternoon: sand, a few cacti and rocks, an orange sky.
void Backdrop() {
  auto* cam = engine::SceneObject::Create("Main Camera");
  cam->SetTag(engine::Camera::MAIN_CAMERA_TAG);
  cam->GetTransform().SetPosition({0, 3.2f, -9});
  cam->GetTransform().SetEulerAngles({12, 0, 0});
  auto* camera = cam->AddComponent<engine::Camera>();
  // The sky is nothing but this clear colour; no sky object is built.
  camera->SetClearFlags(engine::ECameraClearFlags::SolidColor);
  camera->SetBackgroundColor({0.96f, 0.66f, 0.38f, 1});
  auto* sun = engine::SceneObject::Create("Sun");
  sun->GetTransform().SetEulerAngles({35, -30, 0});
  sun->AddComponent<engine::Light>();
  Shape(engine::EPrimitiveType::Plane, {0, 0, 10}, {6, 1, 6}, {0.89f, 0.69f, 0.45f, 1});
  Shape(engine::EPrimitiveType::Cylinder, {-3.5f, 1.2f, 6}, {0.6f, 1.2f, 0.6f}, {0.36f, 0.56f, 0.30f, 1});
  Shape(engine::EPrimitiveType::Cylinder, {-3.0f, 1.6f, 6}, {0.3f, 0.5f, 0.3f}, {0.36f, 0.56f, 0.30f, 1});
  Shape(engine::EPrimitiveType::Cylinder, {4.2f, 1.0f, 9}, {0.5f, 1.0f, 0.5f}, {0.33f, 0.52f, 0.28f, 1});
  Shape(engine::EPrimitiveType::Sphere, {2.5f, 0.3f, 4}, {1.6f, 0.9f, 1.3f}, {0.70f, 0.45f, 0.30f, 1});
  Shape(engine::EPrimitiveType::Cube, {-1.0f, 2.5f, 30}, {14, 5, 2}, {0.78f, 0.46f, 0.32f, 1});
}

// A small test button on the play screen.
engine::Button* TestButton(engine::SceneObject* parent, const char* name, const char* label, engine::Vector2 position,
                           engine::Color color) {
  auto* o = engine::SceneObject::Create(name, &parent->GetTransform());
  auto* rt = o->AddComponent<engine::RectTransform>();
  // Both anchors sit at the bottom centre of the parent, so the position counts from there and the
  // size is absolute. With centred pivots, two buttons 440 wide at x -250 and 250 reach from -470
  // to -30 and from 30 to 470, leaving a gap of 60.
  rt->SetAnchorMin({0.5f, 0});
  rt->SetAnchorMax({0.5f, 0});
  rt->SetAnchoredPosition(position);
  rt->SetSizeDelta({440, 120});
  auto* image = o->AddComponent<engine::Image>();
  image->SetSprite("ui/button");
  image->SetImageType(engine::Image::EType::Sliced);
  image->SetColor(color);
  auto* button = o->AddComponent<engine::Button>();
  auto* t = engine::SceneObject::Create("Label", &o->GetTransform());
  auto* trt = t->AddComponent<engine::RectTransform>();
  // Anchored to all four corners with no extra size, so the label fills the button whatever its
  // size.
  trt->SetAnchorMin({0, 0});
  trt->SetAnchorMax({1, 1});
  trt->SetSizeDelta({0, 0});
  auto* text = t->AddComponent<engine::Text>();
  text->SetText(label);
  text->SetFontSize(40);
  text->SetAlignment(engine::Text::EAnchor::MiddleCenter);
  text->SetOutline({0.23f, 0.12f, 0.05f, 1}, 5);
  return button;
}

}  // namespace

void LevelScreens::Prepare() {
  engine::TypeRegistry::Register<LevelScreens>();
  // Swaps the store before the driver reaches LevelManager, so preferences read or written from
  // here on go to the memory store.
  engine::Prefs::SetStore(std::make_unique<engine::MemoryPrefsStore>());
  engine::TweenEngine::Init();
}

void LevelScreens::Attach() {
  Backdrop();
  // OnEnable calls Show, which finds its panels through _root. Activation is held back until _root
  // is set and the buttons exist; otherwise the first Show would find no panel to switch.
  engine::Lifecycle::Suspend();
  auto* driver = engine::SceneObject::Create("LevelScreensDriver")->AddComponent<LevelScreens>();
  engine::SceneObject* root = engine::SceneObject::Find(SCENE);
  driver->_root = engine::Ref<engine::SceneObject>(root);
  // Without a play panel there are no test buttons, but the driver still follows the level's
  // state.
  if (engine::SceneObject* play = driver->Panel("PlayPanel")) {
    TestButton(play, "TestBandit", "SHOOT BANDIT", {-250, 120}, {0.42f, 0.68f, 0.23f, 1})
        ->OnClick()
        .Add(driver, &LevelScreens::ShootBandit);
    TestButton(play, "TestBystander", "SHOOT BYSTANDER", {250, 120}, {0.76f, 0.27f, 0.18f, 1})
        ->OnClick()
        .Add(driver, &LevelScreens::ShootBystander);
  }
  engine::Lifecycle::Resume();
  engine::Lifecycle::ActivateTree(driver->GetSceneObject());
}

// Looks a panel up by name under the root's SafeArea on each call. Returns null when the root is
// gone or has no such panel, so callers must check.
engine::SceneObject* LevelScreens::Panel(const char* name) const {
  engine::SceneObject* root = _root.Get();
  if (!root) return nullptr;
  engine::Transform* t = root->GetTransform().Find(std::string("SafeArea/") + name);
  return t ? &t->GetSceneObject() : nullptr;
}

void LevelScreens::OnEnable() {
  // The ad manager starts now, so a video is ready by the first loss.
  framework::AdvertiseManager::Instance();
  // The event only tells of states entered later, so the current one is shown by hand first.
  Show(LevelManager::Instance()->GetState());
  LevelManager::OnStateEntered.Add(this, &LevelScreens::Show);
  LevelManager::OnRevived.Add(this, &LevelScreens::HandleRevived);
}

// Mirrors OnEnable, so a disabled driver gets no calls and enabling it again does not subscribe it
// twice.
void LevelScreens::OnDisable() {
  LevelManager::OnStateEntered.Remove(this, &LevelScreens::Show);
  LevelManager::OnRevived.Remove(this, &LevelScreens::HandleRevived);
}

// Sets every panel on each call instead of only the one that changed, so the result depends on the
// state alone and not on the screen before it.
void LevelScreens::Show(ELevelState state) {
  if (state == ELevelState::Tutorial || (state == ELevelState::Play && _lost > HEARTS)) _lost = 0;
  // A panel the scene lacks is passed over.
  auto show = [&](const char* name, bool on) {
    if (engine::SceneObject* p = Panel(name)) p->SetActive(on);
  };
  // The play panel stays on during a pause, with the pause panel shown as well, and until the
  // complete panel takes over.
  bool playing = state == ELevelState::Play || state == ELevelState::Pause || state == ELevelState::BeforeComplete;
  show("HomePanel", state == ELevelState::Home);
  show("TutorialPanel", state == ELevelState::Tutorial);
  show("PlayPanel", playing);
  show("PausePanel", state == ELevelState::Pause);
  show("CompletePanel", state == ELevelState::Complete);
  show("GameOver0Panel", state == ELevelState::GameOver0);
  show("WatchAdsPanel", state == ELevelState::WatchAds);
  show("GameOver1Panel", state == ELevelState::GameOver1);
  // These states end a run, so the next starts with full hearts. GameOver0 and WatchAds are left
  // out: the run may still go on, and HandleRevived clears the count then. It comes before
  // ShowHearts so the new count is painted.
  if (state == ELevelState::Home || state == ELevelState::GameOver1 || state == ELevelState::Complete) _lost = 0;
  ShowHearts();
}

void LevelScreens::ShowHearts() {
  engine::SceneObject* play = Panel("PlayPanel");
  if (!play) return;
  for (int i = 0; i < HEARTS; ++i) {
    engine::Transform* h = play->GetTransform().Find("Hearts/Heart" + std::to_string(i));
    if (!h) continue;
    auto* image = h->GetSceneObject().GetComponent<engine::Image>();
    // Hearts go out from the right: with three hearts and one lost, 0 and 1 stay red and 2 turns
    // dark.
    bool left = i < HEARTS - _lost;
    image->SetColor(left ? engine::Color{0.76f, 0.27f, 0.18f, 1} : engine::Color{0.25f, 0.15f, 0.1f, 0.45f});
  }
}

// Counts one bandit hit: 10 points and an equal share of the progress. With four bandits each hit
// would add 0.25 and the fourth would complete the level. Taps outside Play are ignored, so a
// level already over is not completed again.
void LevelScreens::ShootBandit() {
  LevelManager* level = LevelManager::Instance();
  if (level->GetState() != ELevelState::Play) return;
  level->SetProgressScore(level->GetProgressScore() + 10);
  float ratio = std::min(1.0f, level->GetProgressRatio() + 1.0f / BANDITS);
  level->SetProgressRatio(ratio);
  if (ratio >= 1.0f) {
    // Set before Complete, so the stars are in place when the state changes.
    level->SetProgressStar(3);
    level->Complete(true, 0);
  }
}

void LevelScreens::ShootBystander() {
  LevelManager* level = LevelManager::Instance();
  if (level->GetState() != ELevelState::Play) return;
  ++_lost;
  // Painted before the loss is reported, so the last heart is already dark when the state changes.
  ShowHearts();
  if (_lost >= HEARTS) level->Complete(false, 1);
}

// A revived player gets every heart back, not just one.
void LevelScreens::HandleRevived() {
  _lost = 0;
  ShowHearts();
}

}  // namespace app
