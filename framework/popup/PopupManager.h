#pragma once
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "framework/popup/PopupBase.h"
#include "framework/singleton/MonoSingleton.h"

namespace framework {

class ObjectPoolDictionary;

// The one host of the popups: a pool per template (one idle copy of each made at initialisation),
// a fresh popup of a kind on request, drawn over every popup handed out before it, the list of
// popups showing (closing ones included, until their fade ends) and closing by kind.
//
//   auto* question = PopupManager::Instance()->Spawn<PopupYesNo>();
//   if (question) question->Init("Sync Data", text, "No", "Yes", onNo, onYes);
//   ...
//   PopupManager::Instance()->Close<PopupWait>();
class PopupManager : public MonoSingleton<PopupManager> {
  HN_TYPE(PopupManager, MonoSingleton<PopupManager>)

  static constexpr const char* POOL_NAME = "PopupManager";

  // A new, active popup of kind T (the first template that is a T), stretched over the manager;
  // nullptr, with a warning, when no template is one. Call its Init next.
  template <typename T>
  T* Spawn() {
    Init();
    for (const auto& t : _templates)
      if (auto* templ = dynamic_cast<T*>(t.Get())) return static_cast<T*>(SpawnFrom(templ));
    engine::Log::Warning("PopupManager: no popup template of kind {}", T::StaticType().Name());
    return nullptr;
  }
  // Takes a popup back into its pool at once; one not handed out is ignored. Popups call it when
  // they have finished closing: callers close popups instead.
  template <typename T>
  void Despawn(T* instance) {
    DespawnPopup(instance);
  }
  // Closes every showing popup of kind T, newest first.
  template <typename T>
  void Close() {
    for (std::size_t i = _instances.size(); i-- > 0;) {
      if (i >= _instances.size()) continue;
      if (auto* popup = dynamic_cast<T*>(_instances[i].Get())) popup->Close();
    }
  }

  // The popups handed out and not yet back in their pool, oldest first.
  std::vector<PopupBase*> Instances() const;
  const std::vector<engine::Ref<PopupBase>>& GetTemplates() const { return _templates; }
  void SetTemplates(std::vector<engine::Ref<PopupBase>> templates) { _templates = std::move(templates); }
  // The pools of the templates, "PoolDictionary_PopupManager" under the manager.
  ObjectPoolDictionary* GetDictionary() const;

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void InitCore() override;

 private:
  PopupBase* SpawnFrom(PopupBase* templ);
  void DespawnPopup(PopupBase* instance);

  std::vector<engine::Ref<PopupBase>> _templates;
  // Whether the cloud sync asks its question through these popups.
  bool _cloudSyncPrompt = true;
  engine::Ref<ObjectPoolDictionary> _dictionary;
  std::vector<engine::Ref<PopupBase>> _instances;
};

}  // namespace framework
