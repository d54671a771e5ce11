/*
 * Keeps reusable popup copies, one pool for each template, and moves them between their pool's
 * holder and the place where they are shown. Spawn makes the pool if needed, then takes an idle
 * copy or falls back on MakeCopy; Despawn finds the owning pool, switches the copy off and puts it
 * on the idle list. Each pool remembers the copies it made in a separate list, which is how
 * Despawn tells its own popups from foreign ones.
 */
#include "framework/popup/PopupPool.h"

#include <algorithm>

#include "engine/core/SceneFile.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "framework/extension/RectTransformExtension.h"
#include "framework/popup/PopupBase.h"

namespace framework {

namespace {

// Under a UI rectangle: a rectangle stretched over it; under anything else: at its origin.
void PlaceUnder(engine::SceneObject& object, engine::Transform* parent) {
  // Without a parent the object stays where it was created.
  if (!parent) return;
  object.GetTransform().SetParent(parent, false);
  if (parent->GetSceneObject().GetComponent<engine::RectTransform>()) {
    auto* rt = object.AddComponent<engine::RectTransform>();
    RectTransformExtension::FullScreen(*rt, true);
  } else {
    object.GetTransform().SetLocalPosition(engine::Vector3::Zero());
    object.GetTransform().SetLocalRotation(engine::Quaternion::Identity());
    object.GetTransform().SetLocalScale(engine::Vector3::One());
  }
}

}  // namespace

PopupPool::PopupPool(const std::string& name, engine::Transform* parent) {
  engine::SceneObject* holder = engine::SceneObject::Create("PoolDictionary_" + name);
  PlaceUnder(*holder, parent);
  _holder = engine::Ref<engine::SceneObject>(holder);
}

PopupPool::~PopupPool() = default;

engine::SceneObject* PopupPool::Holder() const { return _holder.Get(); }

PopupPool::Pool* PopupPool::Find(const PopupBase* templ) {
  for (auto& p : _pools)
    if (p->templ.Get() == templ) return p.get();
  return nullptr;
}

const PopupPool::Pool* PopupPool::Find(const PopupBase* templ) const {
  for (const auto& p : _pools)
    if (p->templ.Get() == templ) return p.get();
  return nullptr;
}

// A template that has no pool yet counts as 0, the same as a pool whose copies are all out.
int PopupPool::IdleCount(const PopupBase* templ) const {
  const Pool* p = Find(templ);
  return p ? static_cast<int>(p->idle.size()) : 0;
}

void PopupPool::GetOrCreate(PopupBase* templ, int preload) {
  // An existing pool is left as it is, so a later call with a larger preload adds no copies.
  if (!templ || Find(templ)) return;
  auto pool = std::make_unique<Pool>();
  pool->templ = engine::Ref<PopupBase>(templ);
  engine::SceneObject* holder =
      engine::SceneObject::Create("Pool_" + templ->GetSceneObject().GetName() + "_" + PopupBase::StaticType().Name());
  engine::SceneObject* root = _holder.Get();
  PlaceUnder(*holder, root ? &root->GetTransform() : nullptr);
  holder->SetLayer(templ->GetSceneObject().GetLayer());
  pool->holder = engine::Ref<engine::Transform>(&holder->GetTransform());
  for (int i = 0; i < preload; ++i) {
    PopupBase* copy = MakeCopy(*pool, &holder->GetTransform());
    // One failed copy ends the preload, but the pool is still registered below and Spawn can try
    // again later.
    if (!copy) break;
    copy->GetSceneObject().SetActive(false);
    pool->idle.emplace_back(copy);
  }
  // The pools are held by pointer, so a Pool* from Find stays valid when this vector grows.
  _pools.push_back(std::move(pool));
}

PopupBase* PopupPool::MakeCopy(Pool& pool, engine::Transform* parent) {
  PopupBase* templ = pool.templ.Get();
  if (!templ) return nullptr;
  engine::SceneObject* object = engine::Instantiate(templ->GetSceneObject(), parent);
  if (!object) return nullptr;
  object->SetActive(true);
  // The lookup uses the template's run-time type, so the copy of a PopupYesNo is found as one
  // although the pool only knows PopupBase.
  auto* copy = dynamic_cast<PopupBase*>(object->GetComponent(templ->GetType()));
  if (!copy) return nullptr;
  // Entries are added here and not removed when a copy goes out or comes back, so a copy stays
  // known to its pool in both states.
  pool.copies.emplace_back(copy);
  return copy;
}

PopupBase* PopupPool::Spawn(PopupBase* templ, engine::Transform* parent) {
  // A preload of 0 only makes sure the pool exists; a new pool then goes straight to MakeCopy
  // below.
  GetOrCreate(templ, 0);
  Pool* pool = Find(templ);
  if (!pool) return nullptr;
  PopupBase* copy = nullptr;
  // Copies are taken from the back. With idle copies A and B where B has been destroyed, B gives
  // null and is dropped, and the next round returns A.
  while (!copy && !pool->idle.empty()) {
    copy = pool->idle.back().Get();  // a copy destroyed meanwhile is passed over
    pool->idle.pop_back();
  }
  if (copy) {
    copy->GetTransform().SetParent(parent, true);
    copy->GetSceneObject().SetActive(true);
    return copy;
  }
  return MakeCopy(*pool, parent);
}

bool PopupPool::Despawn(PopupBase* instance) {
  for (auto& p : _pools) {
    auto made = std::find_if(p->copies.begin(), p->copies.end(),
                             [instance](const engine::Ref<PopupBase>& r) { return r.Get() == instance; });
    // Not made by this pool, so the next one is asked; when none knows the popup it is left
    // untouched and the result is false.
    if (made == p->copies.end()) continue;
    instance->GetSceneObject().SetActive(false);
    instance->GetTransform().SetParent(p->holder.Get(), true);
    p->idle.emplace_back(instance);
    return true;
  }
  return false;
}

}  // namespace framework
