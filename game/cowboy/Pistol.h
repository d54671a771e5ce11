#pragma once
#include <array>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/AssetRef.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/core/Vector3.h"
#include "engine/render/LineRenderer.h"
#include "framework/particle/ParticleObject.h"
#include "framework/vfx/AutoLineRendererRaycast.h"
#include "game/cowboy/ShellCasing.h"

namespace engine {
class ParticleSystem;
}  // namespace engine

namespace framework {
template <typename T>
class ObjectPool;
}  // namespace framework

namespace game {

// The gunslinger's gun. It shows and hides the aim line; a shot shows the muzzle blast for 0.1 s,
// spawns the impact where the aim line hits, kills the person hit and plays the shot and the shell.
// On top of that, for the feel of it: a casing flies out of the gun onto the ground, the phone gives
// a short pulse and OnFired tells the camera to shake. None of that changes what a shot does.
class Pistol : public engine::Component {
  HN_TYPE(Pistol, engine::Component)

  static constexpr float BLAST_TIME = 0.1f;  // the blast shows this long after the latest shot

  // Raised after every shot, in its frame (to the listeners of the pistol's world).
  static inline engine::StaticEvent<> OnFired;

  // One shot along the aim line, at what the line hit in its latest update (no new ray).
  void Fire();
  // Shows or hides the aim line's object.
  void ShowLineRenderer(bool isShow);

  framework::AutoLineRendererRaycast* GetAimLine() const { return _autoLineRendererRaycast.Get(); }
  engine::Transform* GetFireBlast() const { return _fireBlastTransform.Get(); }

  void Fields(engine::FieldVisitor& v) override;

  // Per-scene fields.
  engine::Ref<engine::Transform> _fireBlastTransform;
  engine::Vector3 _fireBlastAnglesMin{0.0f, 90.0f, 0.0f};
  engine::Vector3 _fireBlastAnglesMax{360.0f, 90.0f, 0.0f};
  engine::Ref<engine::LineRenderer> _lineRenderer;
  engine::Ref<framework::AutoLineRendererRaycast> _autoLineRendererRaycast;
  engine::Ref<framework::ParticleObject> _bulletImpactParticle;  // optional
  engine::AssetRef<engine::AudioClip> _shootClip;
  engine::AssetRef<engine::AudioClip> _shellClip;
  // Optional: the casing thrown out on each shot, from where and which way (in the gun's space).
  engine::Ref<ShellCasing> _shellCasing;
  engine::Ref<engine::Transform> _shellPort;

  Pistol();
  ~Pistol() override;

 protected:
  void OnEnable() override;

 private:
  engine::Routine HideBlast();
  void EjectShell();

  // The casings out at once: a shot past them takes back the oldest, so quick fingers never grow
  // the pool (made full when the pistol is enabled) in play.
  static constexpr int MAX_SHELLS = 8;

  engine::RoutineHandle _hideBlast;
  std::unique_ptr<framework::ObjectPool<ShellCasing>> _shells;
  std::array<engine::Ref<ShellCasing>, MAX_SHELLS> _shellsOut;  // by shot, round the ring
  int _nextShell = 0;
  std::vector<engine::ParticleSystem*> _blastParticles;  // the blast's particles, gathered again per shot
};

}  // namespace game
