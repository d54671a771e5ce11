#pragma once
#include <string_view>
#include <vector>

#include "engine/core/Quaternion.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector3.h"
#include "framework/objectpool/ObjectPoolDictionary.h"
#include "framework/particle/ParticleObject.h"
#include "framework/singleton/MonoSingleton.h"

namespace framework {

// Spawns pooled effects by template or by name: one pool dictionary, "ParticleManager", for all of
// them. A spawned effect is cleared, rescaled to its size ratio and played; it returns to its pool
// by itself when its particles have died out.
class ParticleManager : public MonoSingleton<ParticleManager> {
  HN_TYPE(ParticleManager, MonoSingleton<ParticleManager>)

  // Makes the template's pool with `preload` copies if it has none yet.
  void Preload(ParticleObject* particle, int preload);

  ParticleObject* Spawn(ParticleObject* particle, engine::Vector3 position, engine::Quaternion rotation,
                        float scaleRatio = 1.0f);
  ParticleObject* Spawn(ParticleObject* particle, engine::Vector3 position, engine::Quaternion rotation,
                        engine::Transform* parent, float scaleRatio = 1.0f);
  // The first template whose object has exactly this name; none when no template has it.
  ParticleObject* Spawn(std::string_view particleName, engine::Vector3 position, engine::Quaternion rotation,
                        float scaleRatio = 1.0f);
  ParticleObject* Spawn(std::string_view particleName, engine::Vector3 position, engine::Quaternion rotation,
                        engine::Transform* parent, float scaleRatio = 1.0f);

  // The templates that can be spawned by name.
  const std::vector<engine::Ref<ParticleObject>>& GetTemplates() const { return _templates; }
  void SetTemplates(std::vector<engine::Ref<ParticleObject>> templates) { _templates = std::move(templates); }
  void AddTemplate(ParticleObject* particle) { _templates.emplace_back(particle); }
  ParticleObject* FindTemplate(std::string_view particleName) const;
  ObjectPoolDictionary* GetDictionary() const { return _dictionary.Get(); }

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void InitCore() override;

 private:
  ObjectPoolDictionary* Dictionary();
  ParticleObject* Start(ParticleObject* effect, float scaleRatio);

  std::vector<engine::Ref<ParticleObject>> _templates;  // per scene
  engine::Ref<ObjectPoolDictionary> _dictionary;
};

}  // namespace framework
