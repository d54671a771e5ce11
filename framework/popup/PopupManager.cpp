/*
 * Hands out popups copied from the scene's templates and tracks the ones on show. A popup goes
 * from the header's Spawn to SpawnFrom, which takes a copy from the pool dictionary, puts it last
 * among its siblings and records it in _instances; DespawnPopup drops that record and gives the
 * copy back. InitCore has to run first, because without the dictionary SpawnFrom returns nullptr.
 */
#include "framework/popup/PopupManager.h"

#include <algorithm>

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenEngine.h"
#include "engine/ui/RectTransform.h"
#include "framework/cloud/CloudSyncManager.h"
#include "framework/extension/RectTransformExtension.h"
#include "framework/objectpool/ObjectPoolDictionary.h"
#include "framework/popup/PopupCloudSyncPrompt.h"

namespace framework {

void PopupManager::InitCore() {
  MonoSingleton<PopupManager>::InitCore();
  engine::TweenEngine::Init();
  ObjectPoolDictionary* dictionary = ObjectPoolDictionary::Create(POOL_NAME, &GetTransform());
  _dictionary = engine::Ref<ObjectPoolDictionary>(dictionary);
  // Empty template references are skipped. The one copy made here for each template spares its
  // first popup the cost of instantiation.
  for (const auto& t : _templates)
    if (PopupBase* templ = t.Get()) dictionary->GetOrCreate(templ, 1);
  if (_cloudSyncPrompt) CloudSyncManager::Instance()->SetPrompt(std::make_shared<PopupCloudSyncPrompt>());
}

PopupBase* PopupManager::SpawnFrom(PopupBase* templ) {
  ObjectPoolDictionary* dictionary = _dictionary.Get();
  if (!dictionary) return nullptr;
  PopupBase* popup = dictionary->Spawn(templ, &GetTransform());
  if (!popup) return nullptr;
  // Drawn over everything under the manager, the popups before it included.
  popup->GetTransform().SetSiblingIndex(1 << 30);
  if (auto* rt = popup->GetComponent<engine::RectTransform>()) RectTransformExtension::FullScreen(*rt, true);
  _instances.emplace_back(popup);
  return popup;
}

void PopupManager::DespawnPopup(PopupBase* instance) {
  auto it = std::find_if(_instances.begin(), _instances.end(),
                         [instance](const engine::Ref<PopupBase>& r) { return r.Get() == instance; });
  // The record is the proof that a popup is out: a second despawn of the same popup finds none and
  // stops here, so the pool does not get one copy twice.
  if (!instance || it == _instances.end()) return;
  _instances.erase(it);
  if (ObjectPoolDictionary* dictionary = _dictionary.Get()) dictionary->Despawn(instance);
}

ObjectPoolDictionary* PopupManager::GetDictionary() const { return _dictionary.Get(); }

std::vector<PopupBase*> PopupManager::Instances() const {
  std::vector<PopupBase*> out;
  // References whose popup was destroyed meanwhile give null and are left out, so the result can
  // be shorter than _instances.
  for (const auto& r : _instances)
    if (PopupBase* p = r.Get()) out.push_back(p);
  return out;
}

void PopupManager::Fields(engine::FieldVisitor& v) {
  MonoSingleton<PopupManager>::Fields(v);
  v("_templates", _templates);
  v("_cloudSyncPrompt", _cloudSyncPrompt);
}

}  // namespace framework
