/*
 * Counts down while playing. When the wait runs out it sends the effect its event, plays and
 * announces the clip if one is set, then draws a new random wait. OnCreate finds the effect that
 * Stop and OnUpdate use, and both skip it when it is absent.
 */
#include "framework/vfx/VFXManualSpawn.h"

#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/particles/VisualEffect.h"
#include "framework/audio/AudioManager.h"

namespace framework {

void VFXManualSpawn::Fields(engine::FieldVisitor& v) {
  Component::Fields(v);
  v("_playOnCreate", _playOnCreate);
  v("_eventName", _eventName);
  v("_clip", _clip);
  v("_minInterval", _minInterval);
  v("_maxInterval", _maxInterval);
}

void VFXManualSpawn::OnCreate() {
  _visualEffect = GetSceneObject().GetComponent<engine::VisualEffect>();
  if (engine::VisualEffect* effect = _visualEffect.Get()) effect->Stop();
  if (_playOnCreate && !_isPlaying) {
    _isPlaying = true;
    // Zero is already due, so the first update's subtraction fires at once instead of waiting an
    // interval.
    _interval = 0.0f;
  }
}

void VFXManualSpawn::Play() {
  if (_isPlaying) return;
  _isPlaying = true;
  _interval = 0.0f;
}

void VFXManualSpawn::Stop() {
  _isPlaying = false;
  if (engine::VisualEffect* effect = _visualEffect.Get()) effect->Stop();
}

void VFXManualSpawn::OnUpdate() {
  if (!_isPlaying) return;
  _interval -= engine::Time::DeltaTime();
  if (_interval > 0.0f) return;
  if (engine::VisualEffect* effect = _visualEffect.Get()) effect->SendEvent(_eventName);
  if (!_clip.empty()) {
    if (AudioManager::HasInstance(true)) AudioManager::Instance()->PlaySound(_clip, 1.0f, false);
    OnPlaySound.Raise(_clip, 1.0f);
  }
  // Time past zero is dropped: a wait of 1.0 with 0.3 s frames fires after 1.2 s.
  _interval = engine::Random::Range(_minInterval, _maxInterval);
}

}  // namespace framework
