#pragma once

namespace game {

// Anything a shot can kill. The gun looks for it on the object its aim line hit.
class IPeople {
 public:
  virtual ~IPeople() = default;
  virtual void Dead() = 0;
};

}  // namespace game
