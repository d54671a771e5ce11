#pragma once
#include <functional>
#include <memory>

#include "engine/core/Routine.h"

namespace framework {

// The waiting routine of a delayed give-back: `delay` seconds of game time, then `giveBack` unless
// the pool (`life`) has gone meanwhile. Not a template, so every pool shares one coroutine body.
class DelayedDespawn {
 public:
  static engine::Routine Run(std::weak_ptr<void> life, float delay, std::function<void()> giveBack);
};

}  // namespace framework
