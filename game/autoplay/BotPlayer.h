#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/input/PointerEvent.h"
#include "framework/level/ELevelState.h"
#include "game/autoplay/AimPlanner.h"

namespace engine {
class Camera;
}

namespace game {

class BadPeople;
class GoodPeople;
class PeopleGenerator;

// The automatic player. It plays through touches only, queued on the input as scripted touches: it
// picks a live attacker whose line of fire is clear of bystanders, waits its reaction time, drags
// to aim at it with an aim error and lifts to fire. Its skill (0..1) sets the reaction time and the
// spread of the error; its own random generator draws them, so the game's random stream is the
// same with the bot as in the replay of its touches. Between levels it taps the screens' buttons
// through a locator the game sets, and answers the continue offer by its policy. Its target policy
// turns it on the bystanders instead, to lose a level on purpose.
class BotPlayer : public engine::Component {
  HN_TYPE(BotPlayer, engine::Component)

 public:
  enum class EContinue { Always, Never, Random };
  enum class ETarget { Attackers, Bystanders };
  enum class EButton { Begin, Continue, NoThanks, Next, Retry };

  struct Settings {
    float skill = 1.0f;
    EContinue continuePolicy = EContinue::Random;
    ETarget target = ETarget::Attackers;
    int levels = 0;  // stop after this many levels (0: never)
    std::uint32_t seed = 1;
  };

  // One finished level.
  struct LevelSummary {
    int level = 0;
    int arena = 0;
    std::string result;  // "won" or "lost"
    int continues = 0;   // continues taken in the level
    int shots = 0;
    int hits = 0;
    int bystandersLost = 0;
    float time = 0.0f;
  };

  // The gunslinger's aim now, for the drag aim.
  struct Pose {
    engine::Vector3 gun;
    float yaw = 0.0f;
    float hand = 0.0f;
  };

  void SetSettings(const Settings& settings);
  const Settings& GetSettings() const { return _settings; }
  // Aim by pointing: the line goes at what is under the finger (the people sandbox).
  void UsePointAim(engine::Camera* camera, engine::Vector3 gun);
  // Aim by dragging under the gunslinger's rules, reading his pose each frame.
  void UseDragAim(const DragRules& rules, std::function<Pose()> pose);
  void SetGenerator(PeopleGenerator* generator);
  // Where a button of the screens is, in pixels; nothing when it is not shown.
  void SetButtonLocator(std::function<std::optional<engine::Vector2>(EButton)> locator) {
    _locate = std::move(locator);
  }
  // Told of every touch the bot queues, with the loop's real time (the recorder).
  void SetTouchSink(std::function<void(const engine::PointerEvent&, double)> sink) { _sink = std::move(sink); }
  // With a check, the finger lifts only once the aim is on the target (or after MAX_EXTRA_HOLD more).
  void SetAimCheck(std::function<bool(const engine::Component*)> check) { _aimCheck = std::move(check); }
  static constexpr float MAX_EXTRA_HOLD = 2.0f;
  // Told of every finished level.
  void SetLevelSink(std::function<void(const LevelSummary&)> sink) { _levelSink = std::move(sink); }

  const std::vector<LevelSummary>& Summaries() const { return _summaries; }
  int LevelsDone() const { return static_cast<int>(_summaries.size()); }
  bool Finished() const { return _settings.levels > 0 && LevelsDone() >= _settings.levels; }
  static std::string Format(const LevelSummary& s);

  // The finger the bot uses; kept clear of 0 .. 9 of scripted files.
  static constexpr int FINGER = 0;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnUpdate() override;
  void OnLateUpdate() override;

 private:
  void HandleState(framework::ELevelState state);
  void HandleBadDead(BadPeople* people);
  void HandleGoodDead(GoodPeople* people);
  void Play(float dt);
  bool Decide();
  engine::Component* Pick(engine::Vector3 gun);
  bool Live(const engine::Component* target) const;
  void Follow();
  void Tap(engine::Vector2 at);
  void Queue(engine::EPointerAction action, engine::Vector2 at);
  void AnswerScreens();
  void EndLevel(const char* result);
  // Ends the level won at the last Complete, if its summary is still open.
  void CloseWonLevel();
  float Gauss(float sigma);

  Settings _settings;
  std::mt19937 _random{1};
  engine::Ref<engine::Camera> _camera;
  engine::Vector3 _gun;
  bool _dragAim = false;
  DragRules _rules;
  std::function<Pose()> _pose;
  engine::Ref<PeopleGenerator> _generator;
  std::function<std::optional<engine::Vector2>(EButton)> _locate;
  std::function<void(const engine::PointerEvent&, double)> _sink;
  std::function<void(const LevelSummary&)> _levelSink;
  std::function<bool(const engine::Component*)> _aimCheck;

  // The shot being taken.
  engine::Ref<engine::Component> _target;  // an attacker, or a bystander by the target policy
  AimPlan _plan;
  std::size_t _next = 0;
  float _clock = 0.0f;
  bool _down = false;
  bool _tapping = false;  // a tap's down went out; its up goes next frame
  engine::Vector2 _finger;
  engine::Vector2 _errorPixels;
  engine::Vector2 _errorDegrees;
  float _idle = 0.0f;  // time without a target

  // The level being played.
  LevelSummary _current;
  bool _inLevel = false;
  bool _wonPending = false;  // won; the summary is closed at the end of the frame
  float _buttonWait = 0.0f;
  std::vector<LevelSummary> _summaries;
  std::vector<engine::Vector3> _others;  // scratch: the bystanders' chests
};

}  // namespace game
