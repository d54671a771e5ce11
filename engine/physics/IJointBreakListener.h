#pragma once

namespace engine {

// Implemented by components that want to hear when a joint on their object breaks. The joint is
// destroyed at the end of that frame.
class IJointBreakListener {
 public:
  virtual ~IJointBreakListener() = default;
  virtual void OnJointBreak(float breakForce) = 0;
};

}  // namespace engine
