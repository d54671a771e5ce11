#include "game/cowboy/Pistol.h"

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Collider.h"
#include "engine/render/LineRenderer.h"
#include "framework/audio/AudioManager.h"
#include "framework/general/HelperRandom.h"
#include "framework/objectpool/ObjectPool.h"
#include "framework/particle/ParticleManager.h"
#include "framework/vfx/AutoLineRendererRaycast.h"
#include "framework/vibrate/VibrateManager.h"
#include "game/arena/GameDefine.h"
#include "game/cowboy/ShellCasing.h"
#include "game/people/IPeople.h"

namespace game {

Pistol::Pistol() = default;
Pistol::~Pistol() = default;

void Pistol::Fields(engine::FieldVisitor& v) {
  Component::Fields(v);
  v("_fireBlastTransform", _fireBlastTransform);
  v("_fireBlastAnglesMin", _fireBlastAnglesMin);
  v("_fireBlastAnglesMax", _fireBlastAnglesMax);
  v("_lineRenderer", _lineRenderer);
  v("_autoLineRendererRaycast", _autoLineRendererRaycast);
  v("_bulletImpactParticle", _bulletImpactParticle);
  v("_shootClip", _shootClip);
  v("_shellClip", _shellClip);
  v("_shellCasing", _shellCasing);
  v("_shellPort", _shellPort);
}

void Pistol::OnEnable() {
  if (engine::Transform* blast = _fireBlastTransform.Get()) blast->GetSceneObject().SetActive(false);
  if (ShellCasing* templ = _shellCasing.Get(); templ && !_shells)
    _shells = std::make_unique<framework::ObjectPool<ShellCasing>>(templ, MAX_SHELLS, nullptr);
}

void Pistol::ShowLineRenderer(bool isShow) {
  if (engine::LineRenderer* line = _lineRenderer.Get()) line->GetSceneObject().SetActive(isShow);
}

void Pistol::Fire() {
  if (engine::Transform* blast = _fireBlastTransform.Get()) {
    blast->SetLocalEulerAngles(framework::HelperRandom::Vector3(_fireBlastAnglesMin, _fireBlastAnglesMax));
    blast->GetSceneObject().SetActive(true);
    // Every shot starts the blast's particles over, also when it is still showing.
    blast->GetSceneObject().GetComponentsInChildren(_blastParticles);
    for (engine::ParticleSystem* ps : _blastParticles) ps->Play(false);
    StopRoutine(_hideBlast);
    _hideBlast = StartRoutine(HideBlast());
  }
  // The phone's pulse comes first, so that what the hit causes (a kill's own pattern) follows it.
  framework::VibrateManager::Instance()->Do(framework::EVibrationType::Peek, true);

  // What the aim line hit in its latest update: cast each frame and when it was shown, so never
  // older than the line on screen.
  const framework::AutoLineRendererRaycast* aim = _autoLineRendererRaycast.Get();
  if (aim && aim->IsHit()) {
    const engine::RaycastHit& hit = aim->Hit();
    if (framework::ParticleObject* impact = _bulletImpactParticle.Get())
      framework::ParticleManager::Instance()->Spawn(impact, hit.point, engine::Quaternion::Identity(), 1.0f);
    if (engine::Collider* collider = hit.collider.Get()) {
      engine::SceneObject& object = collider->GetSceneObject();
      if (object.GetLayer() == GameDefine::LAYER_PEOPLE()) {
        for (const auto& component : object.Components()) {
          if (auto* people = dynamic_cast<IPeople*>(component.get())) {
            people->Dead();
            break;
          }
        }
      }
    }
  }
  framework::AudioManager* audio = framework::AudioManager::Instance();
  audio->PlaySound(_shootClip.Shared(), 1.0f, false);
  audio->PlaySound(_shellClip.Shared(), 1.0f, false);
  EjectShell();
  OnFired.Raise();
}

engine::Routine Pistol::HideBlast() {
  co_await engine::WaitForSeconds{BLAST_TIME};
  if (engine::Transform* blast = _fireBlastTransform.Get()) blast->GetSceneObject().SetActive(false);
}

void Pistol::EjectShell() {
  ShellCasing* templ = _shellCasing.Get();
  if (!templ) return;
  if (!_shells) _shells = std::make_unique<framework::ObjectPool<ShellCasing>>(templ, MAX_SHELLS, nullptr);
  // Casings go back by age, so with none idle every copy is out and this slot holds the oldest.
  engine::Ref<ShellCasing>& slot = _shellsOut[static_cast<std::size_t>(_nextShell)];
  if (ShellCasing* oldest = slot.Get(); oldest && _shells->AvailableCount() == 0) _shells->Despawn(oldest);
  const engine::Transform* port = _shellPort ? _shellPort.Get() : &GetTransform();
  ShellCasing* shell = _shells->Spawn(port->GetPosition(), port->GetRotation());
  if (!shell) return;
  slot = shell;
  _nextShell = (_nextShell + 1) % MAX_SHELLS;
  // Out to the gun's right and up, with some spread, spinning end over end.
  const engine::Vector3 out = port->Right() * engine::Random::Range(1.4f, 2.0f) +
                              engine::Vector3::Up() * engine::Random::Range(1.8f, 2.6f) +
                              port->Forward() * engine::Random::Range(-0.4f, 0.2f);
  shell->Throw(out, framework::HelperRandom::Vector3(engine::Vector3(400, -200, -300), engine::Vector3(900, 200, 300)));
}

}  // namespace game
