/*
 * Spawns randomly chosen pooled effects on a countdown. Starting, by Play or on creation, zeroes
 * the countdown; each update while playing subtracts the frame's time, and once nothing is left
 * SpawnOne runs and a new wait is drawn. The effect itself comes from the particle manager's pool,
 * and its sound shares the template's index.
 */
#include "framework/particle/ParticleSpawner.h"

#include "engine/core/Quaternion.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "framework/audio/AudioManager.h"
#include "framework/general/HelperRandom.h"
#include "framework/particle/ParticleManager.h"

namespace framework {

void ParticleSpawner::Fields(engine::FieldVisitor& v) {
  Component::Fields(v);
  v("_playOnCreate", _playOnCreate);
  v("_targetTransform", _targetTransform);
  v("_relativeX", _relativeX);
  v("_relativeY", _relativeY);
  v("_relativeZ", _relativeZ);
  v("_particleParent", _particleParent);
  v("_templates", _templates);
  v("_clips", _clips);
  v("_preload", _preload, {.max = MAX_PRELOAD});
  v("_minPosition", _minPosition);
  v("_maxPosition", _maxPosition);
  v("_minEulerAngles", _minEulerAngles);
  v("_maxEluerAngles", _maxEluerAngles);
  v("_minScale", _minScale);
  v("_maxScale", _maxScale);
  v("_minInterval", _minInterval);
  v("_maxInterval", _maxInterval);
}

void ParticleSpawner::OnCreate() {
  if (_preload > 0)
    for (const auto& t : _templates) ParticleManager::Instance()->Preload(t.Get(), _preload);
  // A spawner already playing keeps its countdown.
  if (_playOnCreate && !_isPlaying) {
    _isPlaying = true;
    _interval = 0.0f;
  }
}

void ParticleSpawner::Play() {
  if (_isPlaying) return;
  _isPlaying = true;
  _interval = 0.0f;
}

// Leaves the countdown as it is; Play zeroes it, so a restart never waits out the old interval.
void ParticleSpawner::Stop() { _isPlaying = false; }

void ParticleSpawner::OnUpdate() {
  if (!_isPlaying) return;
  _interval -= engine::Time::DeltaTime();
  if (_interval > 0.0f) return;
  SpawnOne();
  // Set, not added, so a long frame's overrun is dropped: with an interval of 0.5, a frame of 2
  // seconds brings one effect, not four.
  _interval = engine::Random::Range(_minInterval, _maxInterval);
}

void ParticleSpawner::SpawnOne() {
  // The caller still draws the next interval, so templates added during play are picked up later.
  if (_templates.empty()) return;
  int i = engine::Random::Range(0, static_cast<int>(_templates.size()));
  engine::Vector3 position = HelperRandom::Vector3(_minPosition, _maxPosition);
  // Each axis is offset on its own: a drawn (1, 2, 3) with the target at (10, 4, 5) and _relativeY
  // off gives (11, 2, 8). Without a target the drawn position is used as it is.
  if (engine::Transform* target = _targetTransform.Get()) {
    engine::Vector3 t = target->GetPosition();
    if (_relativeX) position.x += t.x;
    if (_relativeY) position.y += t.y;
    if (_relativeZ) position.z += t.z;
  }
  engine::Quaternion rotation = engine::Quaternion::Euler(HelperRandom::Vector3(_minEulerAngles, _maxEluerAngles));
  float ratio = engine::Random::Range(_minScale, _maxScale);
  ParticleObject* templ = _templates[static_cast<std::size_t>(i)].Get();
  if (engine::Transform* parent = _particleParent.Get())
    ParticleManager::Instance()->Spawn(templ, position, rotation, parent, ratio);
  else
    ParticleManager::Instance()->Spawn(templ, position, rotation, ratio);
  // There may be fewer clips than templates: with three templates and two clips, template 2 is
  // silent.
  if (static_cast<std::size_t>(i) < _clips.size()) {
    const std::string& clip = _clips[static_cast<std::size_t>(i)];
    if (AudioManager::HasInstance(true)) AudioManager::Instance()->PlaySound(clip, 1.0f, false);
    OnPlaySound.Raise(clip, 1.0f);
  }
}

}  // namespace framework
