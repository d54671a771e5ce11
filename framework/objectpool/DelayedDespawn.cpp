/*
 * Sleeps, then runs a callback if its owner still lives.
 */
#include "framework/objectpool/DelayedDespawn.h"

namespace framework {

engine::Routine DelayedDespawn::Run(std::weak_ptr<void> life, float delay, std::function<void()> giveBack) {
  co_await engine::WaitForSeconds{delay};
  // The callback from ObjectPool holds a raw pool pointer, so this test must follow the wait.
  if (life.expired()) co_return;
  giveBack();
}

}  // namespace framework
