#pragma once
#include <cstdint>

namespace engine {

// A resource of one graphics device: its id on that device, the device's serial (so a handle of a
// device that is gone reads as stale) and the version of the data last uploaded.
struct GpuHandle {
  std::uint32_t id = 0;
  std::uint64_t device = 0;
  std::uint64_t version = 0;
};

}  // namespace engine
