/*
 * Builds spans from parts and converts them to and from text, with overflow checked at each step.
 * ToString and Parse both work on an unsigned magnitude with the sign kept apart, because the
 * smallest 64-bit value has no positive counterpart. Parse splits the text at colons, lets the
 * number of pieces decide what each one means, and only then sums the units within the limit for
 * the sign. What ToString writes, Parse reads back to the same tick count.
 */
#include "framework/prefs/TimeSpan.h"

#include <fmt/format.h>

#include <vector>

namespace framework {

namespace {

constexpr std::uint64_t MAX_MAGNITUDE_POSITIVE = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
// The negative side reaches one tick further than the positive one: 2^63 against 2^63 - 1.
constexpr std::uint64_t MAX_MAGNITUDE_NEGATIVE = MAX_MAGNITUDE_POSITIVE + 1;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Adds `count` units of `unit` ticks to `total`; false when the sum passes `limit`.
bool AddUnits(std::uint64_t& total, std::uint64_t count, std::uint64_t unit, std::uint64_t limit) {
  // Dividing the limit tests the product before it is formed. Eight digits of days can exceed even
  // 64 unsigned bits, so multiplying first could wrap round to a small, plausible number. The
  // largest day count that passes is 10675199.
  if (count != 0 && unit > limit / count) return false;
  std::uint64_t add = count * unit;
  // The total must not exceed the limit on entry, or this subtraction would wrap; each successful
  // call keeps it so.
  if (add > limit - total) return false;
  total += add;
  return true;
}

// Digits only, at most `maxDigits` of them; none otherwise.
std::optional<std::uint64_t> Number(std::string_view digits, std::size_t maxDigits) {
  // The length limit also rules out overflow: callers allow at most 8 digits. An empty piece, as
  // in "1::2", is refused here.
  if (digits.empty() || digits.size() > maxDigits) return std::nullopt;
  std::uint64_t v = 0;
  for (char c : digits) {
    if (!IsDigit(c)) return std::nullopt;
    v = v * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return v;
}

// Gives at least one piece and keeps empty ones, so that misplaced separators are noticed later.
// The pieces are views into the text and live only as long as it does.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    std::size_t at = text.find(separator, start);
    parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return parts;
    start = at + 1;
  }
}

}  // namespace

std::optional<TimeSpan> TimeSpan::FromParts(std::int64_t days, std::int64_t hours, std::int64_t minutes,
                                            std::int64_t seconds, std::int64_t ticks) {
  std::int64_t total = ticks;
  const std::int64_t counts[] = {days, hours, minutes, seconds};
  const std::int64_t units[] = {TICKS_PER_DAY, TICKS_PER_HOUR, TICKS_PER_MINUTE, TICKS_PER_SECOND};
  for (int i = 0; i < 4; ++i) {
    std::int64_t part = 0;
    // The built-ins return true on overflow. Parts are not held to clock ranges and may differ in
    // sign: 1 day and -1 hour make 23 hours, or 828,000,000,000 ticks.
    if (__builtin_mul_overflow(counts[i], units[i], &part) || __builtin_add_overflow(total, part, &total))
      return std::nullopt;
  }
  return TimeSpan(total);
}

std::string TimeSpan::ToString() const {
  // The magnitude as unsigned, so that the smallest span has one too.
  std::uint64_t magnitude = _ticks < 0 ? ~static_cast<std::uint64_t>(_ticks) + 1 : static_cast<std::uint64_t>(_ticks);
  const auto perDay = static_cast<std::uint64_t>(TICKS_PER_DAY);
  std::uint64_t days = magnitude / perDay;
  std::uint64_t rest = magnitude % perDay;
  // No remainder by 24 is needed, as less than a day is left at this point.
  std::uint64_t hours = rest / TICKS_PER_HOUR;
  std::uint64_t minutes = rest / TICKS_PER_MINUTE % 60;
  std::uint64_t seconds = rest / TICKS_PER_SECOND % 60;
  std::uint64_t fraction = rest % TICKS_PER_SECOND;
  std::string out = _ticks < 0 ? "-" : "";
  if (days > 0) out += fmt::format("{}.", days);
  out += fmt::format("{:02}:{:02}:{:02}", hours, minutes, seconds);
  // Padding to seven digits keeps the place value: 5,000,000 ticks are ".5000000", while a single
  // tick is ".0000001".
  if (fraction > 0) out += fmt::format(".{:07}", fraction);
  return out;
}

std::optional<TimeSpan> TimeSpan::Parse(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  bool negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  // The sign must be known before summing, since it decides how large the magnitude may be.
  const std::uint64_t limit = negative ? MAX_MAGNITUDE_NEGATIVE : MAX_MAGNITUDE_POSITIVE;

  std::uint64_t days = 0;
  std::uint64_t hours = 0;
  std::uint64_t minutes = 0;
  std::uint64_t seconds = 0;
  std::uint64_t fraction = 0;
  std::vector<std::string_view> parts = Split(text, ':');
  if (parts.size() == 1) {
    // Days alone.
    std::optional<std::uint64_t> d = Number(parts[0], 8);
    if (!d) return std::nullopt;
    days = *d;
  } else if (parts.size() > 4) {
    return std::nullopt;
  } else {
    std::size_t next = 0;
    if (parts.size() == 4) {
      // d:hh:mm:ss
      std::optional<std::uint64_t> d = Number(parts[next++], 8);
      if (!d) return std::nullopt;
      days = *d;
    }
    // With four pieces the days are already taken, and a dot left in the hour piece makes Number
    // refuse it. With two or three, days may stand before a dot: "1.2:30" is 1 day, 2 hours and 30
    // minutes.
    std::string_view hourPart = parts[next++];
    if (parts.size() != 4) {
      std::size_t dot = hourPart.find('.');
      if (dot != std::string_view::npos) {
        std::optional<std::uint64_t> d = Number(hourPart.substr(0, dot), 8);
        if (!d) return std::nullopt;
        days = *d;
        hourPart = hourPart.substr(dot + 1);
      }
    }
    std::optional<std::uint64_t> h = Number(hourPart, 2);
    std::optional<std::uint64_t> m = Number(parts[next++], 2);
    // Out-of-range parts are refused, not carried over: "24:00" is no way to write one day.
    if (!h || !m || *h > 23 || *m > 59) return std::nullopt;
    hours = *h;
    minutes = *m;
    // With only hours and minutes given, no piece is left and the seconds stay zero.
    if (next < parts.size()) {
      std::string_view secondPart = parts[next];
      std::size_t dot = secondPart.find('.');
      if (dot != std::string_view::npos) {
        std::string_view digits = secondPart.substr(dot + 1);
        std::optional<std::uint64_t> f = Number(digits, 7);
        if (!f) return std::nullopt;
        fraction = *f;
        // Scales a short fraction up to ticks: "5" becomes 5,000,000, which is half a second, and
        // "05" becomes 500,000.
        for (std::size_t i = digits.size(); i < 7; ++i) fraction *= 10;
        secondPart = secondPart.substr(0, dot);
      }
      std::optional<std::uint64_t> s = Number(secondPart, 2);
      if (!s || *s > 59) return std::nullopt;
      seconds = *s;
    }
  }

  std::uint64_t total = 0;
  if (!AddUnits(total, days, TICKS_PER_DAY, limit) || !AddUnits(total, hours, TICKS_PER_HOUR, limit) ||
      !AddUnits(total, minutes, TICKS_PER_MINUTE, limit) || !AddUnits(total, seconds, TICKS_PER_SECOND, limit) ||
      !AddUnits(total, fraction, 1, limit))
    return std::nullopt;
  // The magnitude 2^63 does not fit a signed 64-bit integer, so it cannot be converted and then
  // negated like the others; the minimum is returned directly.
  if (negative)
    return TimeSpan(total == MAX_MAGNITUDE_NEGATIVE ? std::numeric_limits<std::int64_t>::min()
                                                    : -static_cast<std::int64_t>(total));
  return TimeSpan(static_cast<std::int64_t>(total));
}

}  // namespace framework
