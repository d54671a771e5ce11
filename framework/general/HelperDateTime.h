#pragma once
#include <chrono>
#include <cstdint>

namespace framework {

// Unix time. Dates and times here are UTC (std::chrono::sys_time of the system clock, which counts
// Unix time).
class HelperDateTime {
 public:
  // 1970-01-01 00:00:00 UTC.
  static constexpr std::chrono::sys_seconds UnixBase() { return std::chrono::sys_seconds{}; }
  // Seconds since UnixBase now, with fraction.
  static double GetUnixTimestamp();
  // UnixBase plus `totalSeconds`.
  static constexpr std::chrono::sys_seconds ToUnixDateTime(std::int64_t totalSeconds) {
    return UnixBase() + std::chrono::seconds{totalSeconds};
  }
};

}  // namespace framework
