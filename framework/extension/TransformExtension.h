#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Transform;
}

namespace framework {

// Walks and edits of the scene hierarchy. Children are in the node's own order.
class TransformExtension {
 public:
  static std::vector<engine::Transform*> GetChilds(const engine::Transform& n);
  static std::vector<engine::Transform*> GetChildsWithPrefix(const engine::Transform& n, std::string_view prefix);
  static std::vector<engine::Transform*> GetChildsWithPostfix(const engine::Transform& n, std::string_view postfix);
  static std::vector<engine::Transform*> GetChildsWithContain(const engine::Transform& n, std::string_view contain);
  // Breadth first, starting with n itself.
  static engine::Transform* FindDeepChildBreadthFirst(engine::Transform& n, std::string_view name);
  // Depth first, pre-order, below n (n itself is never the answer).
  static engine::Transform* FindDeepChildDepthFirst(const engine::Transform& n, std::string_view name);
  // Every child moves under `newParent`, last first, keeping its world pose (so they end reversed).
  static void MoveChilds(engine::Transform& n, engine::Transform& newParent);
  // Destroys every child at the end of the frame, last first.
  static void DestroyChilds(engine::Transform& n);
  // Moves n to the centre of its children's bounding box, leaving the children where they are.
  static void CenterOnChilds(engine::Transform& n);
  // "/A/B/C" for C under B under root A.
  static std::string GetPath(const engine::Transform& n);
};

}  // namespace framework
