#pragma once
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/AssetRef.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Vector2.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/difficult/DifficultData.h"
#include "framework/level/ELevelState.h"
#include "framework/level/LevelProgressBar.h"
#include "framework/singleton/MonoSingleton.h"
#include "game/arena/EnvironmentManager.h"
#include "game/cowboy/Cowboy.h"
#include "game/people/PeopleGenerator.h"

namespace game {

// Ties the game to the level flow: shows the screen of every level state, resets and arms the
// gunslinger and the people generator, counts the bystanders lost and the attackers shot, keeps the
// hearts display, reports score and progress, wins the level with its stars and loses it, handles
// the revive after a rewarded video and plays the scripted tutorial.
//
// Every scene reference may be missing: the manager logs each missing one by its field's name once,
// when it starts, and runs without that piece.
class MainGameManager : public framework::MonoSingleton<MainGameManager> {
  HN_TYPE(MainGameManager, framework::MonoSingleton<MainGameManager>)

  // Where the tutorial stages its pair.
  static constexpr engine::Vector3 TUTORIAL_GOOD_POSITION{-8.5f, 0.0f, 38.0f};
  static constexpr engine::Vector3 TUTORIAL_BAD_POSITION{-7.5f, 0.0f, 38.0f};
  // Stars of a won level: the most, less one per bystander lost, and never fewer than the least.
  static constexpr int MAX_STARS = 3;
  static constexpr int MIN_STARS = 1;

  PeopleGenerator* GetPeopleGenerator() const { return _peopleGenerator.Get(); }
  Cowboy* GetCowboy() const { return _cowboy.Get(); }
  int GetGoodPeopleDeadCount() const { return _goodPeopleDeadCount; }
  int GetBadPeopleDeadCount() const { return _badPeopleDeadCount; }
  // The tutorial routine is running.
  bool IsTutorialRunning() const { return _tutorialRunning; }
  // The difficulty the manager reads its numbers from (none before the difficulty manager has one).
  const framework::DifficultData& GetDifficult() const { return _data; }

  ~MainGameManager() override;

  void Fields(engine::FieldVisitor& v) override;

  // Per-scene fields.
  engine::Ref<PeopleGenerator> _peopleGenerator;
  engine::Ref<Cowboy> _cowboy;
  engine::AssetRef<engine::AudioClip> _applaudClip;
  engine::Ref<framework::LevelProgressBar> _levelProgressBar;
  engine::Ref<engine::Text> _descriptionText;
  engine::Ref<engine::Image> _tutorialHand;
  engine::Ref<engine::Text> _scoreText;
  engine::Ref<engine::Image> _heartImage;
  engine::Ref<engine::Text> _heartText;
  engine::Ref<engine::SceneObject> _homePanel;
  engine::Ref<engine::SceneObject> _playPanel;
  engine::Ref<engine::SceneObject> _pausePanel;
  engine::Ref<engine::SceneObject> _completePanel;
  engine::Ref<engine::SceneObject> _gameOver0Panel;
  engine::Ref<engine::SceneObject> _gameOver1Panel;
  // The screen behind the tutorial's caption and hand, on only in the tutorial (optional).
  engine::Ref<engine::SceneObject> _tutorialPanel;

 protected:
  void InitCore() override;
  void OnStart() override;
  void OnDestroy() override;

 private:
  void HandleStateEntered(framework::ELevelState state);
  void HandleRevived();
  void HandleDifficultChanged(const framework::DifficultData& data);
  void HandleGoodPeopleDead();
  void HandleBadPeopleDead();
  void ApplyDifficult(const framework::DifficultData& data);
  void HomeReset();
  void UpdateHeartText();
  void ShowPanels(framework::ELevelState state);
  void Caption(const char* text, bool upper);
  void StopTutorial();
  engine::Routine Tutorial();
  void ReportMissing() const;

  framework::DifficultData _data;
  engine::Vector2 _defaultHandAnchor;
  int _goodPeopleDeadCount = 0;
  // Every bystander lost in the level; unlike the hearts' counter a revive leaves it as it is.
  int _goodPeopleLostCount = 0;
  int _badPeopleDeadCount = 0;
  bool _tutorialRunning = false;
  EnvironmentManager::EType _tutorialBackupType = EnvironmentManager::EType::None;
  engine::RoutineHandle _tutorial;
  engine::EventHandle _stateSubscription = 0;
  engine::EventHandle _revivedSubscription = 0;
  engine::EventHandle _difficultSubscription = 0;
  engine::EventHandle _goodDeadSubscription = 0;
  engine::EventHandle _badDeadSubscription = 0;
};

}  // namespace game
