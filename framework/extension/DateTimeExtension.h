#pragma once
#include <chrono>
#include <type_traits>

namespace framework {

// Day arithmetic on dates and times. The kind of a date and time is its clock: UTC times are
// std::chrono::sys_time (system_clock), local wall-clock times are std::chrono::local_time. Each
// result keeps the kind it was given.
class DateTimeExtension {
 public:
  template <typename Duration>
  using Utc = std::chrono::sys_time<std::common_type_t<Duration, std::chrono::days>>;
  template <typename Duration>
  using Local = std::chrono::local_time<std::common_type_t<Duration, std::chrono::days>>;
  template <typename Duration>
  using Span = std::common_type_t<Duration, std::chrono::days>;

  // 00:00:00 of the day after the day of `dateTime`.
  template <typename Duration>
  static Utc<Duration> Tomorrow(std::chrono::sys_time<Duration> dateTime) {
    return std::chrono::floor<std::chrono::days>(dateTime) + std::chrono::days{1};
  }
  template <typename Duration>
  static Local<Duration> Tomorrow(std::chrono::local_time<Duration> dateTime) {
    return std::chrono::floor<std::chrono::days>(dateTime) + std::chrono::days{1};
  }

  // Tomorrow(dateTime) - dateTime: above zero and at most one day (a whole day at midnight).
  template <typename Duration>
  static Span<Duration> TimeToTomorrow(std::chrono::sys_time<Duration> dateTime) {
    return Tomorrow(dateTime) - dateTime;
  }
  template <typename Duration>
  static Span<Duration> TimeToTomorrow(std::chrono::local_time<Duration> dateTime) {
    return Tomorrow(dateTime) - dateTime;
  }
};

}  // namespace framework
