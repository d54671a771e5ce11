#pragma once
#include <compare>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace framework {

// A signed length of time in ticks of 100 ns.
class TimeSpan {
 public:
  static constexpr std::int64_t TICKS_PER_MILLISECOND = 10'000;
  static constexpr std::int64_t TICKS_PER_SECOND = 10'000'000;
  static constexpr std::int64_t TICKS_PER_MINUTE = 60 * TICKS_PER_SECOND;
  static constexpr std::int64_t TICKS_PER_HOUR = 60 * TICKS_PER_MINUTE;
  static constexpr std::int64_t TICKS_PER_DAY = 24 * TICKS_PER_HOUR;

  constexpr TimeSpan() = default;
  constexpr explicit TimeSpan(std::int64_t ticks) : _ticks(ticks) {}
  // None when the total does not fit.
  static std::optional<TimeSpan> FromParts(std::int64_t days, std::int64_t hours, std::int64_t minutes,
                                           std::int64_t seconds, std::int64_t ticks = 0);
  static constexpr TimeSpan Zero() { return TimeSpan(0); }
  static constexpr TimeSpan MinValue() { return TimeSpan(std::numeric_limits<std::int64_t>::min()); }
  static constexpr TimeSpan MaxValue() { return TimeSpan(std::numeric_limits<std::int64_t>::max()); }

  constexpr std::int64_t Ticks() const { return _ticks; }
  // Whole days, and the rest in hours, minutes, seconds and ticks; all with the sign of the span.
  constexpr std::int64_t Days() const { return _ticks / TICKS_PER_DAY; }
  constexpr int Hours() const { return static_cast<int>(_ticks / TICKS_PER_HOUR % 24); }
  constexpr int Minutes() const { return static_cast<int>(_ticks / TICKS_PER_MINUTE % 60); }
  constexpr int Seconds() const { return static_cast<int>(_ticks / TICKS_PER_SECOND % 60); }
  constexpr double TotalSeconds() const { return static_cast<double>(_ticks) / TICKS_PER_SECOND; }

  // The constant form [-][d.]hh:mm:ss[.fffffff]: days only when there are any, the seven fraction
  // digits only when there is a fraction.
  std::string ToString() const;
  // Reads [ws][-]{ d | [d.]hh:mm[:ss[.f]] | d:hh:mm:ss[.f] }[ws] with hours 0-23, minutes and seconds
  // 0-59 (one or two digits each) and one to seven fraction digits. None for anything else.
  static std::optional<TimeSpan> Parse(std::string_view text);

  friend constexpr bool operator==(TimeSpan, TimeSpan) = default;
  friend constexpr auto operator<=>(TimeSpan, TimeSpan) = default;

 private:
  std::int64_t _ticks = 0;
};

}  // namespace framework
