#include "game/autoplay/BotPlayer.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "framework/level/LevelManager.h"
#include "game/arena/EnvironmentManager.h"
#include "game/people/BadPeople.h"
#include "game/people/GoodPeople.h"
#include "game/people/PeopleGenerator.h"

namespace game {

namespace {

using framework::ELevelState;
using framework::LevelManager;

// Where a shot at a person goes: its chest.
constexpr engine::Vector3 CHEST{0.0f, 1.1f, 0.0f};
// A bystander this close to the line of fire blocks it.
constexpr float BLOCK_RADIUS = 0.6f;
// The screens' buttons are tapped after this long, and again every so long while nothing changes.
constexpr float BUTTON_DELAY = 1.5f;
constexpr float BUTTON_RETRY = 2.0f;
// Pixels of aim error per degree, for the point aim.
constexpr float PIXELS_PER_DEGREE = 12.0f;
// Seconds without a clear shot after which the bot shoots through the crowd.
constexpr float RISK_AFTER = 4.0f;

}  // namespace

void BotPlayer::SetSettings(const Settings& settings) {
  _settings = settings;
  _settings.skill = std::clamp(_settings.skill, 0.0f, 1.0f);
  _random.seed(settings.seed);
}

void BotPlayer::UsePointAim(engine::Camera* camera, engine::Vector3 gun) {
  _camera = camera;
  _gun = gun;
  _dragAim = false;
}

void BotPlayer::UseDragAim(const DragRules& rules, std::function<Pose()> pose) {
  _rules = rules;
  _pose = std::move(pose);
  _dragAim = true;
}

void BotPlayer::SetGenerator(PeopleGenerator* generator) { _generator = generator; }

std::string BotPlayer::Format(const LevelSummary& s) {
  return fmt::format("level {:4}  arena {}  {:4}{}  shots {:3}  hits {:3}  bystanders lost {:2}  time {:6.1f} s",
                     s.level, s.arena, s.result, s.continues ? fmt::format(" ({} continue)", s.continues) : "", s.shots,
                     s.hits, s.bystandersLost, s.time);
}

void BotPlayer::OnEnable() {
  LevelManager::OnStateEntered.Add(this, &BotPlayer::HandleState);
  BadPeople::OnDead.Add(this, &BotPlayer::HandleBadDead);
  GoodPeople::OnDead.Add(this, &BotPlayer::HandleGoodDead);
}

void BotPlayer::OnDisable() {
  LevelManager::OnStateEntered.Remove(this, &BotPlayer::HandleState);
  BadPeople::OnDead.Remove(this, &BotPlayer::HandleBadDead);
  GoodPeople::OnDead.Remove(this, &BotPlayer::HandleGoodDead);
  if (_down) Queue(engine::EPointerAction::Up, _finger);
  CloseWonLevel();
}

float BotPlayer::Gauss(float sigma) {
  if (sigma <= 0.0f) return 0.0f;
  std::normal_distribution<float> d(0.0f, sigma);
  return d(_random);
}

void BotPlayer::HandleState(ELevelState state) {
  _buttonWait = BUTTON_DELAY;
  if (state != ELevelState::Complete) CloseWonLevel();
  switch (state) {
    case ELevelState::Tutorial:
      _inLevel = false;  // the tutorial is no level of the summary
      break;
    case ELevelState::Play:
      if (!_inLevel) {
        _inLevel = true;
        _current = {};
        if (LevelManager::HasInstance(false)) _current.level = LevelManager::Instance()->GetProgressLevel();
        if (EnvironmentManager::HasInstance(false))
          _current.arena = std::max(0, static_cast<int>(EnvironmentManager::Instance()->GetEnvironmentType()) - 1);
      }
      break;
    case ELevelState::Complete:
      // The game ends a level on its last kill, from within the event that tells the bot of it:
      // the summary waits for the end of the frame, so that this kill counts among its hits.
      _wonPending = _inLevel;
      break;
    case ELevelState::GameOver0:
      ++_current.continues;  // counted when taken; undone when refused
      break;
    case ELevelState::GameOver1:
      EndLevel("lost");
      break;
    case ELevelState::Home:
      if (_inLevel) EndLevel("left");  // home from the pause screen
      break;
    default:
      break;
  }
  if (_down && !_tapping && state != ELevelState::Play && state != ELevelState::Tutorial) {
    Queue(engine::EPointerAction::Up, _finger);
    _plan.path.clear();
  }
}

void BotPlayer::EndLevel(const char* result) {
  if (!_inLevel) return;
  _inLevel = false;
  _current.result = result;
  if (std::string_view(result) == "lost" && _current.continues > 0) --_current.continues;  // the refused one
  if (LevelManager::HasInstance(false)) {
    _current.time = LevelManager::Instance()->GetProgressTimeLapse();
  }
  _summaries.push_back(_current);
  if (_levelSink) _levelSink(_current);
}

void BotPlayer::CloseWonLevel() {
  if (!_wonPending) return;
  _wonPending = false;
  EndLevel("won");
}

void BotPlayer::HandleBadDead(BadPeople*) {
  if (_inLevel) ++_current.hits;
}

void BotPlayer::HandleGoodDead(GoodPeople*) {
  if (_inLevel) ++_current.bystandersLost;
}

void BotPlayer::Queue(engine::EPointerAction action, engine::Vector2 at) {
  // A finger stays on the glass: a drag that would need more room stops at the screen's edge.
  at.x = std::clamp(at.x, 0.0f, static_cast<float>(std::max(engine::Screen::Width() - 1, 0)));
  at.y = std::clamp(at.y, 0.0f, static_cast<float>(std::max(engine::Screen::Height() - 1, 0)));
  engine::PointerEvent e;
  e.source = engine::EPointerSource::Script;
  e.id = FINGER;
  e.action = action;
  e.position = at;
  engine::Input::QueueEvent(e);
  if (_sink) _sink(e, engine::Time::RealtimeSinceStartup());
  _down = action == engine::EPointerAction::Down || (action == engine::EPointerAction::Move && _down);
  _finger = at;
}

void BotPlayer::Tap(engine::Vector2 at) {
  // Down now, up next frame: the button sees a press and a release over it.
  Queue(engine::EPointerAction::Down, at);
  _tapping = true;
}

void BotPlayer::OnUpdate() {
  if (!LevelManager::HasInstance(false)) return;
  const ELevelState state = LevelManager::Instance()->GetState();
  const bool playing = state == ELevelState::Play || state == ELevelState::Tutorial;
  if (_tapping) {
    _tapping = false;
    Queue(engine::EPointerAction::Up, _finger);  // the tap's release
    return;
  }
  if (state == ELevelState::Play && !_inLevel) HandleState(state);
  if (playing) {
    Play(engine::Time::DeltaTime());
  } else if (!Finished()) {
    _buttonWait -= engine::Time::UnscaledDeltaTime();
    if (_buttonWait <= 0.0f) {
      _buttonWait = BUTTON_RETRY;
      AnswerScreens();
    }
  }
}

void BotPlayer::OnLateUpdate() { CloseWonLevel(); }

void BotPlayer::AnswerScreens() {
  if (!_locate) return;
  const ELevelState state = LevelManager::Instance()->GetState();
  std::optional<EButton> button;
  switch (state) {
    case ELevelState::None:
    case ELevelState::Home:
      button = EButton::Begin;
      break;
    case ELevelState::Complete:
      button = EButton::Next;
      break;
    case ELevelState::GameOver1:
      button = EButton::Retry;
      break;
    case ELevelState::GameOver0: {
      bool take = _settings.continuePolicy == EContinue::Always;
      if (_settings.continuePolicy == EContinue::Random) take = std::uniform_int_distribution<int>(0, 1)(_random) == 1;
      button = take ? EButton::Continue : EButton::NoThanks;
      break;
    }
    case ELevelState::Pause:
      button = EButton::Begin;  // the resume button sits where the play button does
      break;
    default:
      break;
  }
  if (!button) return;
  if (auto at = _locate(*button)) Tap(*at);
}

void BotPlayer::Play(float dt) {
  if (Finished()) return;
  if (_plan.path.empty()) {
    _idle += dt;
    if (!Decide()) return;
  }
  _clock += dt;
  // A target that died or ran out of sight while aimed at: another one, or lift.
  if (_down && !Live(_target.Get())) {
    if (!Decide()) {
      Queue(engine::EPointerAction::Up, _finger);
      ++_current.shots;
      _plan.path.clear();
      return;
    }
  }
  while (_next < _plan.path.size() && _plan.path[_next].time <= _clock + 1e-4f) {
    const TouchPoint& p = _plan.path[_next++];
    if (p.phase == TouchPoint::EPhase::Down) {
      Queue(engine::EPointerAction::Down, p.position);
    } else if (p.phase == TouchPoint::EPhase::Move) {
      if (_down) Queue(engine::EPointerAction::Move, p.position);
    } else if (_down) {
      Follow();
      if (_aimCheck && !_aimCheck(_target.Get()) && _clock < p.time + MAX_EXTRA_HOLD) {
        --_next;  // not on it yet: hold on
        return;
      }
      Queue(engine::EPointerAction::Up, _finger);
      ++_current.shots;
      _plan.path.clear();
      return;
    }
  }
  if (_down && _next > 0 && (_next >= _plan.path.size() || _plan.path[_next].phase == TouchPoint::EPhase::Up)) Follow();
}

// Keeps the aim on the target while the finger holds: the point aim moves to its screen point, the
// drag aim drags by what is left between the pose and the target's angles.
void BotPlayer::Follow() {
  engine::Component* target = _target.Get();
  if (!target) return;
  const engine::Vector3 chest = target->GetTransform().GetPosition() + CHEST;
  engine::Vector2 to = _finger;
  if (_dragAim) {
    if (!_pose) return;
    const Pose pose = _pose();
    // What is left of the drag, without a path: nothing is allocated per frame.
    to = _finger + DragLeft(_rules, pose.yaw, pose.hand, pose.gun, chest, _errorDegrees);
  } else {
    engine::Camera* camera = _camera.Get();
    if (!camera) return;
    const engine::Vector3 s = camera->WorldToScreenPoint(chest);
    if (s.z <= 0.0f) return;
    to = engine::Vector2(s.x, s.y) + _errorPixels;
  }
  if ((to - _finger).SqrMagnitude() > 0.01f) Queue(engine::EPointerAction::Move, to);
}

// A target still worth the shot: an attacker in the chase, a bystander out in the open (running
// or resting, not appearing, dancing or dead).
bool BotPlayer::Live(const engine::Component* target) const {
  if (const auto* b = dynamic_cast<const BadPeople*>(target)) return b->GetState() == BadPeople::EState::Chase;
  if (const auto* g = dynamic_cast<const GoodPeople*>(target))
    return g->GetState() == GoodPeople::EState::Run || g->GetState() == GoodPeople::EState::Rest;
  return false;
}

// The nearest target of the policy: an attacker with a clear line of fire (after a while without
// one, any attacker), or any live bystander.
engine::Component* BotPlayer::Pick(engine::Vector3 gun) {
  PeopleGenerator* generator = _generator.Get();
  _others.clear();
  for (const auto& ref : generator->GetGoodPeoples())
    if (const GoodPeople* g = ref.Get(); g && g->GetState() != GoodPeople::EState::Dead)
      _others.push_back(g->GetTransform().GetPosition() + CHEST);
  engine::Component* best = nullptr;
  float bestDistance = 0.0f;
  auto consider = [&](engine::Component* c) {
    const float d = (c->GetTransform().GetPosition() + CHEST - gun).SqrMagnitude();
    if (!best || d < bestDistance) {
      best = c;
      bestDistance = d;
    }
  };
  if (_settings.target == ETarget::Bystanders) {
    for (const auto& ref : generator->GetGoodPeoples())
      if (GoodPeople* g = ref.Get(); g && Live(g)) consider(g);
    return best;
  }
  for (const auto& ref : generator->GetBadPeoples()) {
    BadPeople* b = ref.Get();
    if (!b || !Live(b)) continue;
    // A player waits for a clear shot, but not for ever: after a while the risk is taken.
    if (_idle < RISK_AFTER && !LineOfFireClear(gun, b->GetTransform().GetPosition() + CHEST, _others, BLOCK_RADIUS))
      continue;
    consider(b);
  }
  return best;
}

// Picks the target and plans the shot at it.
bool BotPlayer::Decide() {
  if (!_generator.Get()) return false;
  const engine::Vector3 gun = _dragAim && _pose ? _pose().gun : _gun;
  engine::Component* best = Pick(gun);
  if (!best) return false;
  const bool retarget = _down;
  _target = best;
  const float spread = SkillModel::SpreadDegrees(_settings.skill);
  _errorDegrees = {Gauss(spread), Gauss(spread * 0.5f)};
  _errorPixels = _errorDegrees * PIXELS_PER_DEGREE;
  AimStyle style;
  style.reaction = retarget ? 0.0f : SkillModel::Reaction(_settings.skill) * (0.8f + 0.4f * _random() / 4294967295.0f);
  style.hold = 0.08f + 0.25f * (1.0f - _settings.skill);
  style.errorDegrees = _errorDegrees;
  const engine::Vector3 chest = best->GetTransform().GetPosition() + CHEST;
  if (_dragAim) {
    const Pose pose = _pose ? _pose() : Pose{};
    AimView view;
    view.gun = pose.gun;
    view.yaw = pose.yaw;
    view.hand = pose.hand;
    view.target = chest;
    view.others = _others;
    view.touchStart = retarget ? _finger : engine::Vector2(270.0f, 300.0f);
    PlanShot(_rules, view, style, _plan);
  } else {
    engine::Camera* camera = _camera.Get();
    if (!camera) return false;
    const engine::Vector3 s = camera->WorldToScreenPoint(chest);
    if (s.z <= 0.0f) return false;
    _plan = PlanPointShot({s.x, s.y}, _errorPixels, style);
  }
  if (retarget) {
    // The finger is down already: no second down; the rest of the plan from now.
    if (!_plan.path.empty() && _plan.path.front().phase == TouchPoint::EPhase::Down)
      _plan.path.front().phase = TouchPoint::EPhase::Move;
  }
  _next = 0;
  _clock = 0.0f;
  _idle = 0.0f;
  return true;
}

}  // namespace game
