#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "framework/prefs/TimeSpan.h"

namespace framework {

enum class EDateTimeKind { Unspecified, Utc, Local };

// A date and time of the proleptic Gregorian calendar from 0001-01-01 to 9999-12-31, in ticks of
// 100 ns since 0001-01-01 00:00:00, with the kind of time it is.
class DateTime {
 public:
  static constexpr std::int64_t MAX_TICKS = 3'155'378'975'999'999'999;       // 9999-12-31 23:59:59.9999999
  static constexpr std::int64_t UNIX_EPOCH_TICKS = 621'355'968'000'000'000;  // 1970-01-01

  constexpr DateTime() = default;
  static std::optional<DateTime> FromTicks(std::int64_t ticks, EDateTimeKind kind = EDateTimeKind::Unspecified);
  // None for a date or time that does not exist; `subSecondTicks` is 0 to 9 999 999.
  static std::optional<DateTime> FromParts(int year, int month, int day, int hour, int minute, int second,
                                           EDateTimeKind kind = EDateTimeKind::Unspecified,
                                           std::int64_t subSecondTicks = 0);
  static DateTime UtcNow();
  static DateTime Now();

  constexpr std::int64_t Ticks() const { return _ticks; }
  constexpr EDateTimeKind Kind() const { return _kind; }
  int Year() const;
  int Month() const;
  int Day() const;
  int Hour() const { return static_cast<int>(_ticks / TimeSpan::TICKS_PER_HOUR % 24); }
  int Minute() const { return static_cast<int>(_ticks / TimeSpan::TICKS_PER_MINUTE % 60); }
  int Second() const { return static_cast<int>(_ticks / TimeSpan::TICKS_PER_SECOND % 60); }
  int Millisecond() const { return static_cast<int>(_ticks / TimeSpan::TICKS_PER_MILLISECOND % 1000); }
  std::int64_t SubSecondTicks() const { return _ticks % TimeSpan::TICKS_PER_SECOND; }

  // Local time seen as UTC (an unspecified time counts as local); a UTC time stays.
  DateTime ToUniversalTime() const;
  // UTC time seen in this machine's time zone (an unspecified time counts as UTC); a local time stays.
  DateTime ToLocalTime() const;

  // The round-trip form: yyyy-MM-ddTHH:mm:ss.fffffff, then "Z" for UTC, the zone's offset "+hh:mm"
  // for local time, nothing for an unspecified kind.
  std::string ToRoundTripString() const;
  // Exactly that form. "Z" gives UTC; an offset gives local time in this machine's zone (converted
  // when the offset differs); no designator gives an unspecified time. None for anything else.
  static std::optional<DateTime> ParseRoundTrip(std::string_view text);

  friend constexpr bool operator==(DateTime, DateTime) = default;

 private:
  constexpr DateTime(std::int64_t ticks, EDateTimeKind kind) : _ticks(ticks), _kind(kind) {}
  // Seconds east of UTC of this machine's zone at the UTC instant `utcTicks`.
  static std::int64_t LocalOffsetSeconds(std::int64_t utcTicks);
  static std::int64_t LocalToUtcTicks(std::int64_t localTicks);

  std::int64_t _ticks = 0;
  EDateTimeKind _kind = EDateTimeKind::Unspecified;
};

}  // namespace framework
