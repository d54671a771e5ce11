/*
 * Lists, finds, moves and destroys nodes of the scene tree through Transform's parent and child
 * links. The four child lists share one filter over direct children, while the two searches go
 * down to any depth. The edits change the tree while going through its children, so their order of
 * steps matters.
 */
#include "framework/extension/TransformExtension.h"

#include <algorithm>
#include <deque>

#include "engine/core/Lifecycle.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace framework {

using engine::Transform;

namespace {
// Calls pred with the child's object name and keeps the node's child order; a node without
// children gives an empty list.
template <typename P>
std::vector<Transform*> ChildrenWhere(const Transform& n, P pred) {
  std::vector<Transform*> out;
  for (int i = 0; i < n.ChildCount(); ++i)
    if (Transform* c = n.GetChild(i); pred(c->GetSceneObject().GetName())) out.push_back(c);
  return out;
}
}  // namespace

std::vector<Transform*> TransformExtension::GetChilds(const Transform& n) {
  return ChildrenWhere(n, [](const std::string&) { return true; });
}
std::vector<Transform*> TransformExtension::GetChildsWithPrefix(const Transform& n, std::string_view prefix) {
  return ChildrenWhere(n, [&](const std::string& s) { return std::string_view(s).starts_with(prefix); });
}
std::vector<Transform*> TransformExtension::GetChildsWithPostfix(const Transform& n, std::string_view postfix) {
  return ChildrenWhere(n, [&](const std::string& s) { return std::string_view(s).ends_with(postfix); });
}
std::vector<Transform*> TransformExtension::GetChildsWithContain(const Transform& n, std::string_view contain) {
  return ChildrenWhere(n, [&](const std::string& s) { return s.find(contain) != std::string::npos; });
}

Transform* TransformExtension::FindDeepChildBreadthFirst(Transform& n, std::string_view name) {
  std::deque<Transform*> queue{&n};
  while (!queue.empty()) {
    Transform* t = queue.front();
    queue.pop_front();
    if (t->GetSceneObject().GetName() == name) return t;
    for (int i = 0; i < t->ChildCount(); ++i) queue.push_back(t->GetChild(i));
  }
  return nullptr;
}

Transform* TransformExtension::FindDeepChildDepthFirst(const Transform& n, std::string_view name) {
  for (int i = 0; i < n.ChildCount(); ++i) {
    Transform* c = n.GetChild(i);
    if (c->GetSceneObject().GetName() == name) return c;
    if (Transform* found = FindDeepChildDepthFirst(*c, name)) return found;
  }
  return nullptr;
}

void TransformExtension::MoveChilds(Transform& n, Transform& newParent) {
  // Counting down keeps the remaining indices valid as children leave n; counting up would skip
  // the child that slides into the freed slot.
  for (int i = n.ChildCount(); i-- > 0;) n.GetChild(i)->SetParent(&newParent, true);
}

void TransformExtension::DestroyChilds(Transform& n) {
  for (int i = n.ChildCount(); i-- > 0;) engine::Destroy(&n.GetChild(i)->GetSceneObject());
}

void TransformExtension::CenterOnChilds(Transform& n) {
  std::vector<Transform*> children = GetChilds(n);
  engine::Vector3 center;
  if (!children.empty()) {
    // Starting from the first child keeps the origin out of the box. Children at x = 0, 1 and 10
    // give 5, the middle of the extremes, not their average.
    engine::Vector3 lo = children[0]->GetPosition(), hi = lo;
    for (Transform* c : children) {
      engine::Vector3 p = c->GetPosition();
      lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
      hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    center = (lo + hi) * 0.5f;
  }
  // The children are detached while n moves, since otherwise they would be carried along; passing
  // true keeps their world pose, and going through the list in order both times keeps their order.
  for (Transform* c : children) c->SetParent(nullptr, true);
  n.SetPosition(center);
  for (Transform* c : children) c->SetParent(&n, true);
}

std::string TransformExtension::GetPath(const Transform& n) {
  const Transform* parent = n.GetParent();
  return (parent ? GetPath(*parent) : std::string()) + "/" + n.GetSceneObject().GetName();
}

}  // namespace framework
