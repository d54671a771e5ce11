/*
 * Turns the events of the level flow, the difficulty and the people generator into screens,
 * counters and level results. InitCore subscribes the handlers, and OnStart then applies the
 * current difficulty and plays the home reaction once. HandleStateEntered drives the screens
 * through ShowPanels, resets the arena on Home and starts the tutorial routine. Deaths travel the
 * other way: their handlers change the counters and report score, stars and the end of the level
 * to LevelManager. The copied difficulty in _data supplies the limits for hearts, score and
 * progress.
 */
#include "game/MainGameManager.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenEngine.h"
#include "framework/advertise/AdvertiseManager.h"
#include "framework/audio/AudioManager.h"
#include "framework/difficult/DifficultManager.h"
#include "framework/level/LevelManager.h"
#include "framework/vibrate/VibrateManager.h"
#include "game/people/BadPeople.h"
#include "game/people/GoodPeople.h"

namespace game {

namespace {

using framework::ELevelState;
using framework::EVibrationType;
using framework::LevelManager;

// Both overloads accept a missing target, so callers can switch every piece without checking it
// first.
void SetActive(engine::SceneObject* object, bool on) {
  if (object) object->SetActive(on);
}

// Switches the whole object that carries the component, not the component alone.
template <typename T>
void SetActive(const engine::Ref<T>& component, bool on) {
  if (T* c = component.Get()) c->GetSceneObject().SetActive(on);
}

void Vibrate(EVibrationType type, bool fallback) { framework::VibrateManager::Instance()->Do(type, fallback); }

}  // namespace

// The events are static and their handlers are bound to this object, so a subscription left behind
// would call into a destroyed manager.
MainGameManager::~MainGameManager() {
  LevelManager::OnStateEntered.Remove(_stateSubscription);
  LevelManager::OnRevived.Remove(_revivedSubscription);
  framework::DifficultManager::OnDifficultChanged.Remove(_difficultSubscription);
  PeopleGenerator::OnGoodPeopleDead.Remove(_goodDeadSubscription);
  PeopleGenerator::OnBadPeopleDead.Remove(_badDeadSubscription);
}

// The strings are the keys of the fields in a scene file. Renaming one cuts it off from scenes
// saved with the old key.
void MainGameManager::Fields(engine::FieldVisitor& v) {
  MonoSingleton::Fields(v);
  v("_peopleGenerator", _peopleGenerator);
  v("_cowboy", _cowboy);
  v("_applaudClip", _applaudClip);
  v("_levelProgressBar", _levelProgressBar);
  v("_descriptionText", _descriptionText);
  v("_tutorialHand", _tutorialHand);
  v("_scoreText", _scoreText);
  v("_heartImage", _heartImage);
  v("_heartText", _heartText);
  v("_homePanel", _homePanel);
  v("_playPanel", _playPanel);
  v("_pausePanel", _pausePanel);
  v("_completePanel", _completePanel);
  v("_gameOver0Panel", _gameOver0Panel);
  v("_gameOver1Panel", _gameOver1Panel);
  v("_tutorialPanel", _tutorialPanel);
}

// Leaves out _tutorialPanel, which is optional. It only logs: every use of a reference elsewhere
// has to cope with its absence.
void MainGameManager::ReportMissing() const {
  auto check = [this](bool present, const char* field) {
    if (!present)
      engine::Log::Error("MainGameManager on {}: {} is not set; the game runs without it", GetName(), field);
  };
  check(_peopleGenerator.Get(), "_peopleGenerator");
  check(_cowboy.Get(), "_cowboy");
  check(static_cast<bool>(_applaudClip), "_applaudClip");
  check(_levelProgressBar.Get(), "_levelProgressBar");
  check(_descriptionText.Get(), "_descriptionText");
  check(_tutorialHand.Get(), "_tutorialHand");
  check(_scoreText.Get(), "_scoreText");
  check(_heartImage.Get(), "_heartImage");
  check(_heartText.Get(), "_heartText");
  check(_homePanel.Get(), "_homePanel");
  check(_playPanel.Get(), "_playPanel");
  check(_pausePanel.Get(), "_pausePanel");
  check(_completePanel.Get(), "_completePanel");
  check(_gameOver0Panel.Get(), "_gameOver0Panel");
  check(_gameOver1Panel.Get(), "_gameOver1Panel");
}

void MainGameManager::InitCore() {
  ReportMissing();
  _stateSubscription = LevelManager::OnStateEntered.Add(this, &MainGameManager::HandleStateEntered);
  _revivedSubscription = LevelManager::OnRevived.Add(this, &MainGameManager::HandleRevived);
  _difficultSubscription =
      framework::DifficultManager::OnDifficultChanged.Add(this, &MainGameManager::HandleDifficultChanged);
  _goodDeadSubscription = PeopleGenerator::OnGoodPeopleDead.Add(this, &MainGameManager::HandleGoodPeopleDead);
  _badDeadSubscription = PeopleGenerator::OnBadPeopleDead.Add(this, &MainGameManager::HandleBadPeopleDead);
  // The hand's resting place, read before any tutorial moves it. Each run starts here and takes
  // its offsets from here, so sweeps do not add up from one run to the next.
  if (engine::Image* hand = _tutorialHand.Get())
    if (auto* rect = hand->GetSceneObject().GetComponent<engine::RectTransform>())
      _defaultHandAnchor = rect->GetAnchoredPosition();
}

void MainGameManager::OnStart() {
  // Data set before the subscription in InitCore would otherwise be missed. It has to be applied
  // before HomeReset, which arms the generator and shows the hearts from these numbers.
  if (const framework::DifficultData* data = framework::DifficultManager::Instance()->GetData()) ApplyDifficult(*data);
  // The home screen's reaction once, whatever the state is: the game starts from a clean arena.
  ShowPanels(ELevelState::Home);
  HomeReset();
}

void MainGameManager::OnDestroy() {
  // The tutorial's tweens run in the tween engine, apart from the routine, and carry this manager
  // as their target.
  engine::TweenEngine::Kill(this);
  MonoSingleton::OnDestroy();
}

void MainGameManager::HandleDifficultChanged(const framework::DifficultData& data) { ApplyDifficult(data); }

// Keeps its own copy, so hearts, score and progress work from these numbers even when there is no
// generator to pass them to.
void MainGameManager::ApplyDifficult(const framework::DifficultData& data) {
  _data = data;
  if (PeopleGenerator* generator = _peopleGenerator.Get()) {
    generator->SetCount(data.PeopleCount);
    generator->SetMinInterval(data.PeopleMinInterval);
    generator->SetMaxInterval(data.PeopleMaxInterval);
  }
}

// With an allowance of 2, no loss shows 2 and the second loss shows 0. The third gives -1 and
// hides the heart, at the same count at which HandleGoodPeopleDead ends the level.
void MainGameManager::UpdateHeartText() {
  const int hearts = _data.AllowGoodPeopleDeadCount - _goodPeopleDeadCount;
  if (hearts < 0) {
    SetActive(_heartImage, false);
    return;
  }
  SetActive(_heartImage, true);
  if (engine::Text* text = _heartText.Get()) text->SetText(std::to_string(hearts));
}

// Both sides are cleared before either is armed again. The counter goes to zero before
// UpdateHeartText, which computes the hearts from it.
void MainGameManager::HomeReset() {
  if (PeopleGenerator* generator = _peopleGenerator.Get()) generator->ResetAll();
  if (Cowboy* cowboy = _cowboy.Get()) cowboy->ResetAll();
  _goodPeopleDeadCount = 0;
  _goodPeopleLostCount = 0;
  UpdateHeartText();
  _badPeopleDeadCount = 0;
  if (PeopleGenerator* generator = _peopleGenerator.Get()) generator->Init();
  if (Cowboy* cowboy = _cowboy.Get()) cowboy->Init();
}

// Sets every piece on or off from one row, so nothing from the previous screen stays behind. The
// rows are filled by position: a new column in Row needs a value at the same place in every state.
void MainGameManager::ShowPanels(ELevelState state) {
  struct Row {
    bool bar, caption, hand, score, home, play, pause, complete, over0, over1;
  };
  Row row{};
  switch (state) {
    case ELevelState::Home:
      // On the home screen the score appears only once it is above 0.
      row = {true,  false, false, LevelManager::Instance()->GetProgressScore() > 0, true, false, false,
             false, false, false};
      break;
    case ELevelState::Tutorial:
      row = {false, true, false, false, false, false, false, false, false, false};
      break;
    case ELevelState::Play:
      row = {true, false, false, true, false, true, false, false, false, false};
      break;
    case ELevelState::Pause:
      row = {true, false, false, true, false, true, true, false, false, false};
      break;
    case ELevelState::Complete:
      row = {true, false, false, true, false, false, false, true, false, false};
      break;
    case ELevelState::GameOver0:
      row = {true, false, false, true, false, false, false, false, true, false};
      break;
    case ELevelState::GameOver1:
      row = {true, false, false, true, false, false, false, false, false, true};
      break;
    default:
      return;  // None, BeforeComplete and WatchAds change nothing
  }
  SetActive(_levelProgressBar, row.bar);
  SetActive(_descriptionText, row.caption);
  SetActive(_tutorialHand, row.hand);
  SetActive(_scoreText, row.score);
  SetActive(_homePanel.Get(), row.home);
  SetActive(_playPanel.Get(), row.play);
  SetActive(_pausePanel.Get(), row.pause);
  SetActive(_completePanel.Get(), row.complete);
  SetActive(_gameOver0Panel.Get(), row.over0);
  SetActive(_gameOver1Panel.Get(), row.over1);
  SetActive(_tutorialPanel.Get(), state == ELevelState::Tutorial);
}

// Ends a tutorial that the flow has left before it switches the screens, so the routine cannot go
// on changing the caption, hand or arena of the new state.
void MainGameManager::HandleStateEntered(ELevelState state) {
  engine::Log::Info("game: {} (level {}, frame {})", framework::ToString(state),
                    LevelManager::Instance()->GetProgressLevel(), engine::Time::FrameCount());
  // The tutorial lives only in its state: leaving it (a cloud restore going home, for one) ends it.
  if (state != ELevelState::Tutorial) StopTutorial();
  switch (state) {
    case ELevelState::Home:
      ShowPanels(state);
      HomeReset();
      break;
    case ELevelState::Tutorial:
      ShowPanels(state);
      // Entering the state again while a tutorial runs ends the old one first, so two routines
      // never drive the same hand and gun. Otherwise this does nothing.
      StopTutorial();
      // Raised before the start, so the tutorial counts as running whenever the routine takes its
      // first step.
      _tutorialRunning = true;
      _tutorial = StartRoutine(Tutorial());
      break;
    case ELevelState::GameOver1:
      framework::AdvertiseManager::Instance()->ShowInterstitial(nullptr);
      ShowPanels(state);
      break;
    default:
      ShowPanels(state);
      break;
  }
}

void MainGameManager::HandleGoodPeopleDead() {
  LevelManager* level = LevelManager::Instance();
  // Deaths outside Play, such as the tutorial's, cost no heart.
  if (level->GetState() != ELevelState::Play) return;
  ++_goodPeopleDeadCount;
  ++_goodPeopleLostCount;
  UpdateHeartText();
  // The allowance itself may be used up: with 2 allowed, the third loss ends the level, and with 0
  // the first does.
  if (_goodPeopleDeadCount > _data.AllowGoodPeopleDeadCount) {
    level->Complete(false, 1.0f);
    Vibrate(EVibrationType::Cancelled, true);
  }
}

// In Play each attacker shot adds score and moves the progress, and the one that fills the ratio
// wins the level. In the tutorial a hit only vibrates, and other states ignore it.
void MainGameManager::HandleBadPeopleDead() {
  LevelManager* level = LevelManager::Instance();
  switch (level->GetState()) {
    case ELevelState::Tutorial:
      Vibrate(EVibrationType::Peek, false);
      break;
    case ELevelState::Play: {
      level->SetProgressScore(level->GetProgressScore() + _data.ScoreMultiplier);
      ++_badPeopleDeadCount;
      // With 20 people, 5 shot give 0.25 and the twentieth gives exactly 1, so rounding cannot
      // hold back the win. A count of 0 is taken as full, which avoids the division by zero.
      const float ratio =
          _data.PeopleCount == 0
              ? 1.0f
              : std::clamp(static_cast<float>(_badPeopleDeadCount) / static_cast<float>(_data.PeopleCount), 0.0f, 1.0f);
      level->SetProgressRatio(ratio);
      if (ratio >= 1.0f) {
        // Recorded for the level by the win itself, which keeps the best of the level's stars.
        level->SetProgressStar(std::max(MIN_STARS, MAX_STARS - _goodPeopleLostCount));
        if (_applaudClip) framework::AudioManager::Instance()->PlaySound(_applaudClip.Shared(), 1.0f, false);
        level->Complete(true, 0.0f);
        Vibrate(EVibrationType::Cancelled, true);
      } else {
        Vibrate(EVibrationType::Peek, false);
      }
      break;
    }
    default:
      break;
  }
}

// Resumes with no hearts to spare. With an allowance of 2, the losing count of 3 goes back to 2,
// the display shows 0, and the next bystander lost ends the level again. Score and attackers shot
// are kept.
void MainGameManager::HandleRevived() {
  _goodPeopleDeadCount = _data.AllowGoodPeopleDeadCount;
  UpdateHeartText();
  if (PeopleGenerator* generator = _peopleGenerator.Get()) generator->Revive();
  if (Cowboy* cowboy = _cowboy.Get()) cowboy->Revive();
}

void MainGameManager::Caption(const char* text, bool upper) {
  engine::Text* caption = _descriptionText.Get();
  if (!caption) return;
  std::string s(text);
  // Works byte by byte, which suits the ASCII captions used here. The unsigned char parameter
  // matters because toupper is undefined for negative char values.
  if (upper)
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  caption->SetText(std::move(s));
}

// Safe to call in any state: without a running tutorial it returns at once and leaves the arena
// alone. The flag drops first, so a nested call does nothing. Tweens are killed separately because
// stopping the routine does not end them.
void MainGameManager::StopTutorial() {
  if (!_tutorialRunning) return;
  _tutorialRunning = false;
  StopRoutine(_tutorial);
  _tutorial = {};
  engine::TweenEngine::Kill(this);
  // The arena of the level shown, not the tutorial's: the flow has moved on without it.
  EnvironmentManager::Instance()->ManualChange(
      EnvironmentManager::TypeOfLevel(LevelManager::Instance()->GetProgressLevel()));
}

// A script in timed steps. The scene may change during any wait, so the gunslinger is looked up
// again at each step and the tweens hold references that they test on every call. Waits after a
// movement outlast it, such as 0.7 s after a 0.6 s tween, so two movements never pull at the same
// value.
engine::Routine MainGameManager::Tutorial() {
  using engine::TweenEngine;
  using engine::Vector2;
  EnvironmentManager* environment = EnvironmentManager::Instance();
  engine::RectTransform* hand = nullptr;
  if (engine::Image* image = _tutorialHand.Get()) hand = image->GetSceneObject().GetComponent<engine::RectTransform>();
  engine::Ref<engine::RectTransform> handRef(hand);
  engine::Ref<Cowboy> cowboyRef = _cowboy;
  // Moves the hand sideways only: each step writes the new x with the y read at that moment.
  auto handX = [handRef, this](float x, float seconds) {
    engine::RectTransform* rect = handRef.Get();
    if (!rect) return;
    TweenEngine::To([handRef] { return handRef ? handRef->GetAnchoredPosition().x : 0.0f; },
                    [handRef](float v) {
                      if (engine::RectTransform* r = handRef.Get())
                        r->SetAnchoredPosition({v, r->GetAnchoredPosition().y});
                    },
                    x, seconds)
        .SetTarget(this);
  };
  // The yaw is an absolute target, not a change: turning to -30 and then to 30 swings the gun
  // through 60 degrees.
  auto turn = [cowboyRef, this](float yaw, float seconds) {
    if (!cowboyRef) return;
    TweenEngine::To(
        [cowboyRef] { return cowboyRef ? cowboyRef->GetTransform().GetRotation() : engine::Quaternion::Identity(); },
        [cowboyRef](engine::Quaternion q) {
          if (Cowboy* c = cowboyRef.Get()) c->GetTransform().SetRotation(q);
        },
        engine::Quaternion::Euler(0.0f, yaw, 0.0f), seconds)
        .SetTarget(this);
  };

  // 1. The stage: the first arena, a bystander and its attacker standing still, the gun drawn.
  _tutorialBackupType = environment->GetEnvironmentType();
  // The type saved just above is put back at the end. A tutorial that is stopped early uses the
  // arena of the level instead.
  environment->ManualChange(EnvironmentManager::EType::Environment_00);
  if (PeopleGenerator* generator = _peopleGenerator.Get()) {
    // The attacker is created with the bystander as its argument, so if the bystander cannot be
    // made, neither is the attacker.
    GoodPeople* good = generator->CreateGoodPeople(TUTORIAL_GOOD_POSITION);
    if (good) generator->CreateBadPeople(TUTORIAL_BAD_POSITION, good);
  }
  if (hand) hand->SetAnchoredPosition(_defaultHandAnchor);
  Caption("TUTORIAL", false);
  if (Cowboy* cowboy = _cowboy.Get()) cowboy->Ready();
  co_await engine::WaitForSeconds{2.0f};
  // 2.
  Caption("Touch to aim", true);
  SetActive(_tutorialHand, true);
  co_await engine::WaitForSeconds{0.5f};
  // 3.
  if (Cowboy* cowboy = _cowboy.Get()) cowboy->Aim();
  co_await engine::WaitForSeconds{2.0f};
  // 4.
  Caption("Hold and drag to rotate the gun", true);
  co_await engine::WaitForSeconds{0.5f};
  // 5.
  handX(_defaultHandAnchor.x - 50.0f, 0.6f);
  turn(-30.0f, 0.6f);
  co_await engine::WaitForSeconds{0.7f};
  // 6.
  handX(_defaultHandAnchor.x + 50.0f, 0.9f);
  turn(30.0f, 0.9f);
  co_await engine::WaitForSeconds{1.0f};
  // 7.
  if (hand)
    TweenEngine::To([handRef] { return handRef ? handRef->GetAnchoredPosition() : Vector2(); },
                    [handRef](Vector2 v) {
                      if (engine::RectTransform* r = handRef.Get()) r->SetAnchoredPosition(v);
                    },
                    Vector2(_defaultHandAnchor.x, _defaultHandAnchor.y - 20.0f), 0.6f)
        .SetTarget(this);
  // Runs together with the hand's move and the arm's angle below, all over the same 0.6 s.
  turn(-2.0f, 0.6f);
  if (cowboyRef)
    TweenEngine::FromTo(
        [cowboyRef](float a) {
          if (Cowboy* c = cowboyRef.Get()) c->SetAngleHand(a);
        },
        0.0f, -3.0f, 0.6f)
        .SetTarget(this);
  co_await engine::WaitForSeconds{0.7f};
  // 8.
  Caption("Release the touch to shoot", true);
  co_await engine::WaitForSeconds{0.5f};
  // 9.
  SetActive(_tutorialHand, false);
  if (Cowboy* cowboy = _cowboy.Get()) cowboy->Shoot();
  co_await engine::WaitForSeconds{2.0f};
  // 10.
  Caption("TUTORIAL COMPLETED", false);
  co_await engine::WaitForSeconds{2.0f};
  // 11. The Home reset clears the tutorial's people.
  _tutorialRunning = false;
  environment->ManualChange(_tutorialBackupType);
  LevelManager* level = LevelManager::Instance();
  // Entering Home calls StopTutorial. The flag cleared above makes that call return at once, so
  // the routine is not stopped from within itself and the arena just restored stays.
  level->Home();
  // A tutorial started by hand ends on the home screen, while the other kind goes straight on into
  // a level.
  if (!level->IsManualTutorial()) level->Begin(false);
}

}  // namespace game
