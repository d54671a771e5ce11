/*
 * Builds a playable test level around the people generator and drives it from the keyboard and the
 * finger. Register stores the arena and two scene builders; OnCreate makes the camera, labels,
 * generator and aim line, and ends with Start, which brings the level into Play. After that
 * OnUpdate handles the keys first, then the camera, then the shot: Aim turns the line while the
 * finger is down, and Fire uses the line's latest hit when it lifts. The arena is kept as 0 to 9
 * in _arena and becomes an EType by adding 1.
 */
#include "app/highnoon/PeopleSandbox.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"
#include "engine/input/Input.h"
#include "engine/input/Keyboard.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/prefs/MemoryPrefsStore.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ScreenPosition.h"
#include "engine/ui/Text.h"
#include "framework/level/LevelManager.h"
#include "framework/raycast/TouchDragger.h"
#include "framework/vfx/AutoLineRendererRaycast.h"
#include "game/arena/EnvironmentManager.h"
#include "game/arena/GameDefine.h"
#include "game/arena/NavMeshManager.h"
#include "game/people/BadPeople.h"
#include "game/people/GoodPeople.h"
#include "game/people/PeopleGenerator.h"
#include "game/people/PeopleTemplates.h"
#include "game/people/PeopleTypes.h"

using namespace engine;
using framework::ELevelState;
using framework::LevelManager;

namespace app {

namespace {

// Carries the arena from Register to Build, since a scene builder is handed nothing but the scene.
int g_arena = 0;

// The game's camera, and the middle of the arena the free camera turns round.
constexpr Vector3 CAMERA{-7.0f, 6.5f, 23.5f};
// Lies 2.5 nearer to the camera than CENTRE, so the starting view aims slightly in front of the
// point the camera turns round.
constexpr Vector3 LOOK{-7.0f, 0.0f, 41.0f};
constexpr Vector3 CENTRE{-7.0f, 0.0f, 43.5f};

void Build(Scene& scene, bool dance) {
  auto* sandbox = SceneObject::Create("PeopleSandbox", scene)->AddComponent<PeopleSandbox>();
  sandbox->_arena = g_arena;
  sandbox->_dance = dance;
}

Text* Label(const char* name, int size, Vector2 anchor, Vector2 offset) {
  SceneObject* object = SceneObject::Create(name);
  Text* text = object->AddComponent<Text>();
  text->SetFontSize(size);
  auto* at = object->AddComponent<ScreenPosition>();
  at->SetAnchor(anchor);
  at->SetOffset(offset);
  return text;
}

}  // namespace

void PeopleSandbox::Register(int arena) {
  // Values outside the range are pulled in: 12 becomes 9 and -3 becomes 0, so the EType made from
  // it stays within 1 to 10.
  g_arena = std::clamp(arena, 0, 9);
  game::RegisterPeopleTypes();
  TypeRegistry::Register<PeopleSandbox>();
  SceneManager::RegisterSceneBuilder("PeopleSandbox", [](Scene& s) { Build(s, false); });
  SceneManager::RegisterSceneBuilder("PeopleSandboxDance", [](Scene& s) { Build(s, true); });
}

void PeopleSandbox::OnCreate() {
  // The player's own records stay untouched: this level is played on a store of its own.
  Prefs::SetStore(std::make_unique<MemoryPrefsStore>());
  game::EnvironmentManager::Instance()->ManualChange(static_cast<game::EnvironmentManager::EType>(_arena + 1));
  game::NavMeshManager::Instance();

  SceneObject* eye = SceneObject::Create("SandboxCamera");
  eye->SetTag(Camera::MAIN_CAMERA_TAG);
  Camera* camera = eye->AddComponent<Camera>();
  camera->SetFieldOfView(60.0f);
  _camera = camera;
  // The free camera starts exactly at CAMERA: the offset (0, 6.5, -20) gives a yaw of 180 degrees
  // and a distance of 20, from which MoveCamera arrives at the same place.
  const Vector3 offset = CAMERA - CENTRE;
  _yaw = std::atan2(offset.x, offset.z) * Mathf::RAD2DEG;
  _distance = std::sqrt(offset.x * offset.x + offset.z * offset.z);
  MoveCamera();

  _label = Label("SandboxLabel", 20, {0.5f, 1.0f}, {0.0f, -24.0f});
  _status = Label("SandboxStatus", 18, {0.5f, 0.0f}, {0.0f, 30.0f});

  // The people: templates kept inactive, the generator with the game's defaults.
  SceneObject* templates = SceneObject::Create("PeopleTemplates");
  templates->SetActive(false);
  SceneObject* object = SceneObject::Create("PeopleGenerator");
  // Inactive until Fill has handed over the templates, so the generator never becomes active
  // without them.
  object->SetActive(false);
  auto* generator = object->AddComponent<game::PeopleGenerator>();
  game::PeopleTemplates::Fill(*generator, &templates->GetTransform());
  object->SetActive(true);
  _generator = generator;

  // The finger and the aim line, as the gunslinger has them.
  _dragger = SceneObject::Create("TouchDragger")->AddComponent<framework::TouchDragger>();
  SceneObject* line = SceneObject::Create("AimLine");
  line->SetActive(false);
  line->GetTransform().SetPosition(GUN);
  auto* renderer = line->AddComponent<LineRenderer>();
  // The look of the aim line (docs/people.md): a red beam that thins and fades towards its end.
  renderer->SetStartWidth(0.08f);
  renderer->SetEndWidth(0.03f);
  renderer->SetStartColor({1.0f, 0.05f, 0.3f, 1.0f});
  renderer->SetEndColor({1.0f, 0.3f, 0.6f, 0.45f});
  auto* aim = line->AddComponent<framework::AutoLineRendererRaycast>();
  // The mask holds one bit per layer, hence the shifts. Aim uses the same mask for the ray under
  // the finger, so both rays see the same things.
  aim->_layerMask = (1 << game::GameDefine::LAYER_ENVIRONMENT()) | (1 << game::GameDefine::LAYER_PEOPLE());
  aim->_maxDistance = 60.0f;
  _aimLine = aim;
  Start();
}

// A new level on the current arena: the generator reset and armed, the level in Play.
void PeopleSandbox::Start() {
  LevelManager* level = LevelManager::Instance();
  // Home comes first and Begin last, so the generator is reset and armed between two levels and is
  // ready when Play begins.
  level->Home();
  if (game::PeopleGenerator* generator = _generator.Get()) {
    generator->ResetAll();
    generator->Init();
  }
  level->Begin(false);
  if (level->GetState() != ELevelState::Play) level->Begin(false);  // a fresh store starts with the tutorial
  // Also restarts the countdown to DANCE_AFTER, so the dance scene wins again after each restart.
  _time = 0.0f;
  _shots = 0;
}

void PeopleSandbox::OnUpdate() {
  _time += Time::DeltaTime();
  LevelManager* level = LevelManager::Instance();
  // The timed win waits for Play, while Space calls Complete in any state.
  if (Keyboard::GetKeyDown(EKey::Space) || (_dance && _time >= DANCE_AFTER && level->GetState() == ELevelState::Play))
    level->Complete(true, 0.0f);
  if (Keyboard::GetKeyDown(EKey::Return) && level->GetState() == ELevelState::Play) level->Complete(false, 0.0f);
  // One key does both: in Play it asks for a pause, in any other state it asks to end one.
  if (Keyboard::GetKeyDown(EKey::P)) level->Pause(level->GetState() == ELevelState::Play);
  if (Keyboard::GetKeyDown(EKey::R)) Start();
  for (int digit = 0; digit <= 9; ++digit) {
    // Relies on the digit keys following Digit0 in order. The digit of the current arena is
    // skipped; R is the key that restarts it.
    if (!Keyboard::GetKeyDown(static_cast<EKey>(static_cast<int>(EKey::Digit0) + digit)) || digit == _arena) continue;
    _arena = digit;
    game::EnvironmentManager::Instance()->ManualChange(static_cast<game::EnvironmentManager::EType>(_arena + 1));
    Start();
  }
  if (Keyboard::GetKeyDown(EKey::Tab)) _overview = !_overview;
  // Unscaled time keeps the camera's speed the same whatever the time scale is.
  const float dt = Time::UnscaledDeltaTime();
  // 60 degrees a second, a full turn in six seconds. The angle may grow past 360, since only its
  // sine and cosine are used. The view from above ignores these changes but they still add up.
  if (Keyboard::GetKey(EKey::Left)) _yaw -= 60.0f * dt;
  if (Keyboard::GetKey(EKey::Right)) _yaw += 60.0f * dt;
  if (Keyboard::GetKey(EKey::Up)) _distance = std::max(6.0f, _distance - 10.0f * dt);
  if (Keyboard::GetKey(EKey::Down)) _distance = std::min(60.0f, _distance + 10.0f * dt);
  MoveCamera();

  framework::TouchDragger* dragger = _dragger.Get();
  const bool touch = dragger && dragger->IsTouch() && level->GetState() == ELevelState::Play;
  if (touch) Aim();
  // Shoots once, on the frame where touch goes from true to false. That is a lifted finger, or a
  // level that left Play with the finger still down. Aim does not run on that frame, so the hit is
  // the one from the last aimed frame.
  if (_wasTouch && !touch) Fire();
  _wasTouch = touch;
  UpdateLabel();
}

void PeopleSandbox::MoveCamera() {
  Camera* camera = _camera.Get();
  if (!camera) return;
  Transform& t = camera->GetTransform();
  if (_overview) {
    t.SetPosition(CENTRE + Vector3(0.0f, 34.0f, -6.0f));
    t.LookAt(CENTRE);
    return;
  }
  const float yaw = _yaw * Mathf::DEG2RAD;
  // Height grows with distance to keep the viewing slope: 6.5 at the starting distance of 20, 1.95
  // at the nearest 6 and 19.5 at the farthest 60.
  const float height = CAMERA.y * _distance / 20.0f;
  t.SetPosition(CENTRE + Vector3(std::sin(yaw) * _distance, height, std::cos(yaw) * _distance));
  t.LookAt(CENTRE + (LOOK - CENTRE) * (_distance / 20.0f));
}

// Turns the aim line from the gun to what lies under the finger and shows it.
void PeopleSandbox::Aim() {
  framework::AutoLineRendererRaycast* aim = _aimLine.Get();
  Camera* camera = _camera.Get();
  if (!aim || !camera || Input::TouchCount() == 0) return;
  const Ray ray = camera->ScreenPointToRay(Input::Touches()[0].position);
  const int mask = aim->_layerMask;
  // The first of two rays: this one runs from the camera and only finds the point to aim at. The
  // line's own ray from GUN decides who is hit, so something standing between the gun and that
  // point takes the shot.
  auto hit = Physics::Raycast(ray, 200.0f, mask);
  const Vector3 point = hit ? hit->point : ray.origin + ray.direction * 60.0f;
  Transform& t = aim->GetTransform();
  t.SetPosition(GUN);
  // A direction needs some length, so a point within 0.001 of the gun leaves the rotation as it
  // was.
  if ((point - GUN).SqrMagnitude() > 1e-6f) t.SetRotation(Quaternion::LookRotation(point - GUN));
  // Position and rotation are set before this, so either branch takes its hit along the new
  // direction.
  if (!aim->GetSceneObject().ActiveSelf())
    aim->GetSceneObject().SetActive(true);  // it takes its hit as it is shown
  else
    aim->Cast();
}

// The shot of the gun: at the aim line's latest hit, a person on "People" dies.
void PeopleSandbox::Fire() {
  framework::AutoLineRendererRaycast* aim = _aimLine.Get();
  if (!aim) return;
  // Misses count as shots too.
  ++_shots;
  std::string what = "nothing";
  if (aim->IsHit()) {
    // The collider is held by a reference that can be empty by now; the shot is then logged as
    // hitting nothing.
    Collider* collider = aim->Hit().collider.Get();
    what = collider ? collider->GetSceneObject().GetName() : what;
    if (collider && collider->GetSceneObject().GetLayer() == game::GameDefine::LAYER_PEOPLE())
      if (auto* people = collider->GetSceneObject().GetComponent<game::IPeople>()) {
        people->Dead();
        what += " dies";
      }
  }
  Log::Info("sandbox: shot {} hits {}", _shots, what);
  // Hidden until the next touch, when Aim shows it again.
  aim->GetSceneObject().SetActive(false);
}

void PeopleSandbox::UpdateLabel() {
  game::PeopleGenerator* generator = _generator.Get();
  if (!generator) return;
  int running = 0, resting = 0, chasing = 0, dancing = 0;
  // Empty references are skipped. Each comparison adds 0 or 1, and dancing sums both kinds of
  // people.
  for (const auto& g : generator->GetGoodPeoples())
    if (game::GoodPeople* p = g.Get()) {
      running += p->GetState() == game::GoodPeople::EState::Run;
      resting += p->GetState() == game::GoodPeople::EState::Rest;
      dancing += p->GetState() == game::GoodPeople::EState::Dance;
    }
  for (const auto& b : generator->GetBadPeoples())
    if (game::BadPeople* p = b.Get()) {
      chasing += p->GetState() == game::BadPeople::EState::Chase;
      dancing += p->GetState() == game::BadPeople::EState::Dance;
    }
  const ELevelState state = LevelManager::Instance()->GetState();
  if (Text* label = _label.Get())
    label->SetText(fmt::format(
        "{}  ·  {}", game::EnvironmentManager::SceneName(static_cast<game::EnvironmentManager::EType>(_arena + 1)),
        framework::ToString(state)));
  if (Text* status = _status.Get())
    status->SetText(fmt::format("pairs {}  ·  running {}  resting {}  chasing {}  dancing {}  ·  shots {}",
                                generator->GetCurrentCount(), running, resting, chasing, dancing, _shots));
}

}  // namespace app
