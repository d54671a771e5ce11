/*
 * Converts between a count of 100 ns ticks, calendar fields, local time and the round-trip text.
 * The tick count is the one stored value, and the fields are worked out from it on request.
 * Changes between UTC and local time go through LocalOffsetSeconds, which asks the system for the
 * offset at a given instant. Ticks stay within 0 to MAX_TICKS: FromTicks, FromParts and
 * ParseRoundTrip refuse a value outside, while the clock and the zone conversions clamp it.
 */
#include "framework/prefs/DateTime.h"

#include <fmt/format.h>

#include <chrono>
#include <ctime>

namespace framework {

namespace {

// Days from 0001-01-01 to 1970-01-01.
constexpr std::int64_t UNIX_EPOCH_DAYS = DateTime::UNIX_EPOCH_TICKS / TimeSpan::TICKS_PER_DAY;

// Ticks are never negative here, so plain division already gives the whole day. Tick 0 is day 0,
// less the 719162 days up to 1970, which the calendar turns into 0001-01-01.
std::chrono::year_month_day CivilDate(std::int64_t ticks) {
  std::int64_t days = ticks / TimeSpan::TICKS_PER_DAY - UNIX_EPOCH_DAYS;
  return std::chrono::year_month_day(std::chrono::sys_days(std::chrono::days(days)));
}

// Rounds towards minus infinity, where C++ division rounds towards zero. One tick before 1970 is
// -1 / 10000000: the quotient is 0 with a remainder and differing signs, so the result is second
// -1.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

std::int64_t Clamp(std::int64_t ticks) {
  if (ticks < 0) return 0;
  if (ticks > DateTime::MAX_TICKS) return DateTime::MAX_TICKS;
  return ticks;
}

// The caller must have checked that the text reaches at + count. At most seven digits are asked
// for in this file, so the int cannot overflow.
bool Digits(std::string_view text, std::size_t at, std::size_t count, int& value) {
  value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    char c = text[i];
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

}  // namespace

std::optional<DateTime> DateTime::FromTicks(std::int64_t ticks, EDateTimeKind kind) {
  if (ticks < 0 || ticks > MAX_TICKS) return std::nullopt;
  return DateTime(ticks, kind);
}

std::optional<DateTime> DateTime::FromParts(int year, int month, int day, int hour, int minute, int second,
                                            EDateTimeKind kind, std::int64_t subSecondTicks) {
  if (year < 1 || year > 9999 || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
      subSecondTicks < 0 || subSecondTicks >= TimeSpan::TICKS_PER_SECOND)
    return std::nullopt;
  std::chrono::year_month_day date{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                                   std::chrono::day(static_cast<unsigned>(day))};
  // The calendar check turns down days such as 2023-02-29. The signed tests are needed as well,
  // because the casts to unsigned above lose a minus sign.
  if (month < 1 || day < 1 || !date.ok()) return std::nullopt;
  std::int64_t days = std::chrono::sys_days(date).time_since_epoch().count() + UNIX_EPOCH_DAYS;
  return DateTime(days * TimeSpan::TICKS_PER_DAY + hour * TimeSpan::TICKS_PER_HOUR +
                      minute * TimeSpan::TICKS_PER_MINUTE + second * TimeSpan::TICKS_PER_SECOND + subSecondTicks,
                  kind);
}

DateTime DateTime::UtcNow() {
  auto since = std::chrono::system_clock::now().time_since_epoch();
  // A period of 1/10000000 second is one tick, so the count only needs moving from the 1970 epoch
  // to the year 1 epoch below.
  auto ticks =
      std::chrono::duration_cast<std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>>(since).count();
  return DateTime(Clamp(ticks + UNIX_EPOCH_TICKS), EDateTimeKind::Utc);
}

DateTime DateTime::Now() { return UtcNow().ToLocalTime(); }

int DateTime::Year() const { return static_cast<int>(CivilDate(_ticks).year()); }
int DateTime::Month() const { return static_cast<int>(static_cast<unsigned>(CivilDate(_ticks).month())); }
int DateTime::Day() const { return static_cast<int>(static_cast<unsigned>(CivilDate(_ticks).day())); }

std::int64_t DateTime::LocalOffsetSeconds(std::int64_t utcTicks) {
  // The system call wants whole seconds since 1970, and instants before that are negative, hence
  // the floor division.
  std::time_t seconds = static_cast<std::time_t>(FloorDiv(utcTicks - UNIX_EPOCH_TICKS, TimeSpan::TICKS_PER_SECOND));
  std::tm local{};
  // If the system cannot convert the instant, the offset is 0 and local time equals UTC.
  if (!localtime_r(&seconds, &local)) return 0;
  return local.tm_gmtoff;
}

std::int64_t DateTime::LocalToUtcTicks(std::int64_t localTicks) {
  // The offset at the instant the local time names: guess with the local time read as UTC, then
  // once more at the instant that guess gives (which settles it except inside a clock change).
  std::int64_t first = LocalOffsetSeconds(localTicks);
  std::int64_t utc = localTicks - first * TimeSpan::TICKS_PER_SECOND;
  std::int64_t second = LocalOffsetSeconds(utc);
  // Take a zone that goes from +1 to +2 hours at 01:00 UTC. Local 01:30 on that day, read as UTC,
  // gets +2 and so 23:30 UTC the day before; there the offset is +1, and the second pass corrects
  // the result to 00:30 UTC.
  if (second != first) utc = localTicks - second * TimeSpan::TICKS_PER_SECOND;
  return utc;
}

DateTime DateTime::ToUniversalTime() const {
  if (_kind == EDateTimeKind::Utc) return *this;
  // Clamping matters only within an offset of either end of the range; a value caught by it does
  // not convert back to the same local time.
  return DateTime(Clamp(LocalToUtcTicks(_ticks)), EDateTimeKind::Utc);
}

DateTime DateTime::ToLocalTime() const {
  if (_kind == EDateTimeKind::Local) return *this;
  return DateTime(Clamp(_ticks + LocalOffsetSeconds(_ticks) * TimeSpan::TICKS_PER_SECOND), EDateTimeKind::Local);
}

std::string DateTime::ToRoundTripString() const {
  std::chrono::year_month_day date = CivilDate(_ticks);
  std::string out = fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:07}", static_cast<int>(date.year()),
                                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()), Hour(),
                                Minute(), Second(), SubSecondTicks());
  if (_kind == EDateTimeKind::Utc) {
    out += 'Z';
  } else if (_kind == EDateTimeKind::Local) {
    // Local minus UTC is the offset: 12:00 local for 10:00 UTC gives 120 minutes, written
    // "+02:00". The UTC ticks are used unclamped, so the offset is also right at the ends of the
    // range.
    std::int64_t offsetMinutes = (_ticks - LocalToUtcTicks(_ticks)) / TimeSpan::TICKS_PER_MINUTE;
    char sign = offsetMinutes < 0 ? '-' : '+';
    // The sign is taken off first because division and remainder would both keep it: -210 minutes
    // has to come out as "-03:30".
    if (offsetMinutes < 0) offsetMinutes = -offsetMinutes;
    out += fmt::format("{}{:02}:{:02}", sign, offsetMinutes / 60, offsetMinutes % 60);
  }
  return out;
}

std::optional<DateTime> DateTime::ParseRoundTrip(std::string_view text) {
  // yyyy-MM-ddTHH:mm:ss.fffffff is 27 characters.
  constexpr std::size_t BODY = 27;
  // This has to come first, since the checks below index the text up to its 27th character without
  // looking at the length.
  if (text.size() < BODY) return std::nullopt;
  if (text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' || text[16] != ':' || text[19] != '.')
    return std::nullopt;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, fraction = 0;
  if (!Digits(text, 0, 4, year) || !Digits(text, 5, 2, month) || !Digits(text, 8, 2, day) ||
      !Digits(text, 11, 2, hour) || !Digits(text, 14, 2, minute) || !Digits(text, 17, 2, second) ||
      !Digits(text, 20, 7, fraction))
    return std::nullopt;
  std::string_view zone = text.substr(BODY);
  EDateTimeKind kind = EDateTimeKind::Unspecified;
  int offsetMinutes = 0;
  if (zone == "Z") {
    kind = EDateTimeKind::Utc;
  } else if (!zone.empty()) {
    int oh = 0, om = 0;
    // An offset is exactly six characters and at most 14 hours either way: "+05:30" gives 330
    // minutes, while "+14:01" gives 841, over the limit of 840, and is refused.
    if (zone.size() != 6 || (zone[0] != '+' && zone[0] != '-') || zone[3] != ':' || !Digits(zone, 1, 2, oh) ||
        !Digits(zone, 4, 2, om) || om > 59 || oh * 60 + om > 14 * 60)
      return std::nullopt;
    kind = EDateTimeKind::Local;
    offsetMinutes = (zone[0] == '-' ? -1 : 1) * (oh * 60 + om);
  }
  // The seven fraction digits are already a count of ticks, so they go in unscaled. Impossible
  // dates and hours pass the digit checks and are refused here.
  std::optional<DateTime> value = FromParts(year, month, day, hour, minute, second, kind, fraction);
  if (!value || kind != EDateTimeKind::Local) return value;
  // A local time is read as the instant it names, then seen in this machine's zone.
  std::int64_t utc = value->_ticks - offsetMinutes * TimeSpan::TICKS_PER_MINUTE;
  // Near the ends of the range the offset can push the instant outside it; such a text is refused,
  // not clamped.
  if (utc < 0 || utc > MAX_TICKS) return std::nullopt;
  return DateTime(utc, EDateTimeKind::Utc).ToLocalTime();
}

}  // namespace framework
