/*
 * Shows the cast in two scenes: a labelled line-up, and an arena where the runners circle. Each
 * scene builder calls Build, which loads the stage, places the camera and creates the gallery
 * component; its OnCreate then fills the member list through Add. From there OnUpdate fires each
 * member's triggers on a fixed 60th-of-a-second clock and moves the runners, and OnLateUpdate
 * places the labels. The arena flag decides the cast, the paths and whether labels exist.
 */
#include "app/highnoon/CharacterGallery.h"

#include <cmath>

#include "app/highnoon/EnvironmentViewer.h"
#include "engine/animation/AnimationTypes.h"
#include "engine/animation/Animator.h"
#include "engine/core/Format.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/SceneFile.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/ScreenPosition.h"
#include "engine/ui/Text.h"

namespace app {

using namespace engine;

namespace {

// OnUpdate fires one entry per period and starts over after the last: with the four entries of
// GOOD, the fifth trigger is "Rest" again.
const std::vector<std::string> COWBOY = {"UnloadGun", "Aim", "Shoot", "Aim", "Shoot", "Victory", "Sad", "Reset"};
const std::vector<std::string> GOOD = {"Rest", "Run", "Dance", "Dead"};
const std::vector<std::string> BAD = {"Chase", "Dance", "Dead"};

std::string StateName(Animator& a) {
  const auto& c = a.GetController();
  if (!c) return "-";
  // During a transition the state being entered is named, so the label changes as the blend
  // starts.
  AnimatorStateInfo info = a.IsInTransition() ? a.GetNextAnimatorStateInfo() : a.GetCurrentAnimatorStateInfo();
  // Looks at the first layer only. "?" means that no state there has the hash, and "-" above that
  // there is no controller.
  for (const AnimatorState& s : c->Layers()[0].states)
    if (s.nameHash == info.shortNameHash) return s.name;
  return "?";
}

void Build(Scene& scene, bool arena) {
  // The first arena as the stage: its ground, buildings, light and sky.
  if (!SceneFile::LoadFile(scene, SceneManager::SceneFolder() / "Environment_00.json"))
    Log::Warning("gallery: the arena Environment_00 could not be read; the cast stands in the void");
  SceneObject* eye = SceneObject::Create("GalleryCamera", scene);
  eye->SetTag("MainCamera");
  if (arena) {
    eye->GetTransform().SetPosition(
        {EnvironmentViewer::CAMERA_X, EnvironmentViewer::CAMERA_Y, EnvironmentViewer::CAMERA_Z});
    eye->GetTransform().LookAt({EnvironmentViewer::CAMERA_X, EnvironmentViewer::LOOK_Y, EnvironmentViewer::LOOK_Z});
  } else {
    eye->GetTransform().SetPosition({-7.0f, 3.9f, 28.4f});
    eye->GetTransform().LookAt({-7.0f, 0.6f, 36.6f});
  }
  eye->AddComponent<Camera>()->SetFieldOfView(60.0f);
  auto* gallery = SceneObject::Create("CharacterGallery", scene)->AddComponent<CharacterGallery>();
  // OnCreate reads this flag to choose the cast, so it has to be set before the gallery is woken.
  gallery->_arena = arena;
}

}  // namespace

void CharacterGallery::Add(const std::string& templateName, Vector3 at, float yaw, std::vector<std::string> triggers,
                           float offset) {
  auto t = Template::Load(templateName);
  // A template that cannot be loaded leaves its member out, and the rest of the cast still
  // appears.
  if (!t) return;
  SceneObject* o = t->Instantiate(at, Quaternion::Euler(0, yaw, 0));
  Member m;
  m.animator = o->GetComponent<Animator>();
  m.triggers = std::move(triggers);
  m.offset = offset;
  m.name = templateName;
  if (_arena) {
    // Radius and angle about the arena's middle at (-7, 43), the reverse of the formula in
    // OnUpdate, so a runner sets off from where it was placed. The spot (-4, 40) is 3 and -3 away:
    // radius 4.24, angle -45 degrees.
    m.radius = Vector3::Distance(at, {-7.0f, 0.0f, 43.0f});
    m.angle = std::atan2(at.z - 43.0f, at.x + 7.0f);
  } else {
    SceneObject* label = SceneObject::Create(templateName + "Label");
    Text* text = label->AddComponent<Text>();
    text->SetFontSize(15);
    text->SetColor({0.1f, 0.07f, 0.05f, 1.0f});
    label->AddComponent<ScreenPosition>()->SetPivot({0.5f, 1.0f});
    m.label = text;
  }
  _members.push_back(std::move(m));
}

void CharacterGallery::OnCreate() {
  if (_arena) {
    // The gunslinger on his spot, bystanders scattered over the arena, each with its hunter behind.
    Add("Cowboy", {-7.0f, 0.0f, 29.0f}, 0.0f, COWBOY, 0.0f);
    const Vector3 spots[] = {{-10.5f, 0, 38.0f}, {-4.0f, 0, 40.0f}, {-9.0f, 0, 46.0f}, {-3.5f, 0, 49.0f}};
    for (int i = 0; i < 4; ++i) {
      Add("Bystander_" + std::to_string(i), spots[i], 90.0f * static_cast<float>(i), {"Run", "Run", "Dance", "Rest"},
          0.4f * static_cast<float>(i));
      // Only the first three spots get a bandit; the fourth bystander has none.
      if (i < 3) {
        Vector3 behind = spots[i] + Vector3(1.2f, 0, -1.2f);
        Add("Bandit_" + std::to_string(i), behind, 90.0f * static_cast<float>(i) - 20.0f, {"Chase", "Chase", "Dance"},
            0.4f * static_cast<float>(i));
      }
    }
    return;
  }
  // Front: the gunslinger; then the townsfolk; at the back the bandits.
  Add("Cowboy", {-7.0f, 0.0f, 33.4f}, 125.0f, COWBOY, 0.0f);
  for (int i = 0; i < 4; ++i)
    Add("Bystander_" + std::to_string(i), {-8.95f + 1.3f * static_cast<float>(i), 0.0f, 35.8f}, 180.0f, GOOD,
        0.55f * static_cast<float>(i));
  // The extra 0.3 puts the bandits' starts at 0.3, 0.85 and 1.4 seconds, between the bystanders'
  // 0, 0.55, 1.1 and 1.65.
  for (int i = 0; i < 3; ++i)
    Add("Bandit_" + std::to_string(i), {-8.4f + 1.4f * static_cast<float>(i), 0.0f, 38.2f}, 180.0f, BAD,
        0.55f * static_cast<float>(i) + 0.3f);
  SceneObject* title = SceneObject::Create("GalleryTitle");
  Text* text = title->AddComponent<Text>();
  text->SetFontSize(24);
  text->SetText("High Noon: the cast");
  text->SetColor({0.15f, 0.08f, 0.04f, 1.0f});
  auto* at = title->AddComponent<ScreenPosition>();
  at->SetAnchor({0.5f, 1.0f});
  at->SetOffset({0.0f, -28.0f});
}

void CharacterGallery::OnUpdate() {
  // The show runs on frames: each is a 60th of a second of it whatever the real frame time, so that
  // frame N of a screenshot run always shows the same moment.
  const float dt = 1.0f / 60.0f;
  const float real = Time::DeltaTime();
  _time += dt;
  for (Member& m : _members) {
    Animator* a = m.animator.Get();
    if (!a) continue;
    // Scales the animator's own time step to the show's: at a real frame of 1/30 s the speed is
    // 0.5, which advances the clip by 1/60 s. A zero frame time gives speed 0 instead of a
    // division by zero.
    a->SetSpeed(real > 0.0f ? dt / real : 0.0f);
    // Each member moves on to its next trigger every period, staggered so the clips show side by side.
    float t = _time - m.offset;
    // The cast to int rounds towards zero, so without the test a time of -0.1 would become step 0
    // and fire before the member's offset is up.
    int step = t < 0.0f ? -1 : static_cast<int>(t / PERIOD);
    if (step >= m.next) {
      a->SetTrigger(m.triggers[static_cast<std::size_t>(m.next) % m.triggers.size()]);
      ++m.next;
    }
    if (_arena) {
      // Runners go round the arena's middle; others stay where they are.
      AnimatorStateInfo s = a->GetCurrentAnimatorStateInfo();
      if (s.IsName("Run") || s.IsName("Chase")) {
        float speed = s.IsName("Chase") ? 3.2f : 3.0f;
        // Distance over radius gives the angle: 3 units a second at radius 5 turn 3 / 60 / 5 =
        // 0.01 radians a frame. The floor of 1 keeps a member near the middle from spinning or
        // dividing by zero.
        m.angle += speed * dt / std::max(m.radius, 1.0f);
        Vector3 at{-7.0f + std::cos(m.angle) * m.radius, 0.0f, 43.0f + std::sin(m.angle) * m.radius};
        // The derivative of the position by the angle, so the runner faces the way it moves.
        Vector3 along{-std::sin(m.angle), 0.0f, std::cos(m.angle)};
        a->GetTransform().SetPositionAndRotation(at, Quaternion::LookRotation(along));
      }
    }
  }
}

void CharacterGallery::OnLateUpdate() {
  Camera* camera = Camera::Main();
  // The width is a divisor below, so a screen without one is skipped.
  if (!camera || Screen::Width() <= 0) return;
  for (Member& m : _members) {
    Animator* a = m.animator.Get();
    Text* label = m.label.Get();
    // Arena members have no label and drop out here.
    if (!a || !label) continue;
    label->SetText(Format("{0}\n{1}", m.name, StateName(*a)));
    Vector3 p = camera->WorldToScreenPoint(a->GetTransform().GetPosition() + Vector3(0, -0.05f, 0));
    auto* at = label->GetSceneObject().GetComponent<ScreenPosition>();
    // Pixels become a share of the screen: x = 960 on a width of 1920 anchors the label at 0.5.
    at->SetAnchor({p.x / static_cast<float>(Screen::Width()), p.y / static_cast<float>(Screen::Height())});
  }
}

void RegisterCharacterGallery() {
  RegisterAnimationTypes();
  // The builders below add this component, so its type is registered before a scene can be built.
  TypeRegistry::Register<CharacterGallery>();
  SceneManager::RegisterSceneBuilder("CharacterGallery", [](Scene& s) { Build(s, false); });
  SceneManager::RegisterSceneBuilder("CharacterGalleryArena", [](Scene& s) { Build(s, true); });
}

}  // namespace app
