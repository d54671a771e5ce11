#pragma once
#include <memory>

namespace framework {

// What every pool offers whatever its component type, so that a dictionary treats them alike.
class IObjectPool {
 public:
  IObjectPool() : _life(std::make_shared<char>(0)) {}
  IObjectPool(const IObjectPool&) = delete;
  IObjectPool& operator=(const IObjectPool&) = delete;
  virtual ~IObjectPool() = default;

  // Gives back every handed-out copy at once.
  virtual void DespawnAll() = 0;
  // Destroys idle copies until the pool is back at its preload size (handed-out copies stay).
  virtual void CleanUp() = 0;

  // Expires when the pool goes: what outlives it (a waiting give-back, a copy's note of its pool)
  // checks it first.
  std::weak_ptr<void> Life() const { return _life; }

 private:
  std::shared_ptr<char> _life;
};

}  // namespace framework
