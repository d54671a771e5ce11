/*
 * Builds text from a composite format string and its arguments. FormatComposite hands an empty
 * string to AppendFormatComposite, which walks the format once, copies literal text and replaces
 * each placeholder with what FormatArg::ToString returns. Numbers go on to FormatDouble, which
 * handles the standard letters and leaves other patterns to Custom; fixed-point digits come from
 * Fixed.
 */
#include "engine/core/Format.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "engine/core/Log.h"

namespace engine {

namespace {

// Puts a comma wherever the count of digits still to come is a multiple of three: 1234567 becomes
// 1,234,567. Expects digits without a sign, which Fixed adds afterwards.
std::string Group(const std::string& digits) {
  std::string out;
  int n = static_cast<int>(digits.size());
  for (int i = 0; i < n; ++i) {
    out.push_back(digits[static_cast<std::size_t>(i)]);
    int left = n - 1 - i;
    if (left > 0 && left % 3 == 0) out.push_back(',');
  }
  return out;
}

// Fixed-point text of |v| with `decimals` digits, the exact binary value rounded half to even.
std::string Fixed(double v, int decimals, bool grouped, int minIntDigits) {
  bool negative = std::signbit(v) && v != 0.0;
  std::string s = fmt::format("{:.{}f}", std::fabs(v), decimals);
  std::string intPart = s.substr(0, s.find('.'));
  std::string frac = decimals > 0 ? s.substr(s.find('.') + 1) : "";
  // Zero padding comes before grouping so that the added zeros are grouped too: 5 with the pattern
  // "0,000" becomes 0005, then 0,005.
  if (static_cast<int>(intPart.size()) < minIntDigits)
    intPart = std::string(static_cast<std::size_t>(minIntDigits) - intPart.size(), '0') + intPart;
  // A pattern without a 0 before the point drops a lone zero, so 0.5 with "#.0" gives .5.
  if (minIntDigits == 0 && intPart == "0") intPart.clear();
  if (grouped) intPart = Group(intPart);
  std::string out = intPart;
  if (decimals > 0) out += "." + frac;
  // The sign is decided on the rounded text, so -0.001 with two decimals gives 0.00 and not -0.00.
  bool allZero = out.find_first_not_of("0.,") == std::string::npos;
  if (negative && !allZero) out = "-" + out;
  return out;
}

// The whole number at the start of `text` after any blanks, as atoi reads it: 0 for none.
int LeadingInt(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  // from_chars accepts a leading minus but not a plus. When it finds no number it leaves value at
  // 0.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

int Precision(std::string_view pattern, int fallback) {
  // A bare letter takes the fallback; "F3" gives 3.
  if (pattern.size() <= 1) return fallback;
  return std::atoi(std::string(pattern.substr(1)).c_str());
}

// Custom patterns such as "0", "00", "0.0", "#,##0.00", "#.#".
std::string Custom(double v, std::string_view pattern) {
  std::size_t dot = pattern.find('.');
  std::string_view ip = pattern.substr(0, dot);
  std::string_view fp = dot == std::string_view::npos ? std::string_view{} : pattern.substr(dot + 1);
  // Zeros before the point set the least number of integer digits: "#,##0.00" asks for one, with
  // grouping and two fixed decimals, so 1234.5 becomes 1,234.50.
  int minInt = 0;
  for (char c : ip)
    if (c == '0') ++minInt;
  int required = 0, optional = 0;
  for (char c : fp) {
    if (c == '0') ++required;
    if (c == '#') ++optional;
  }
  bool grouped = ip.find(',') != std::string_view::npos;
  std::string out = Fixed(v, required + optional, grouped, minInt);
  // Decimals were written at full length, so now at most one trailing zero is removed for each
  // '#': 1.5 with "0.0##" goes from 1.500 to 1.5. The point goes too if no decimals remain.
  if (optional > 0) {
    int trim = optional;
    while (trim > 0 && !out.empty() && out.back() == '0') {
      out.pop_back();
      --trim;
    }
    if (!out.empty() && out.back() == '.') out.pop_back();
  }
  // Zero with "#.##" has lost all its characters by now, and is written as 0.
  if (out.empty() || out == "-") out = std::string(1, '0');
  return out;
}

std::string FormatDouble(double v, std::string_view pattern, bool isFloat) {
  if (pattern.empty()) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    // A float is formatted as a float to get its own shortest digits: 0.1f gives 0.1, where the
    // widened double would show its conversion error.
    std::string s = isFloat ? fmt::format("{}", static_cast<float>(v)) : fmt::format("{}", v);
    if (s.size() > 2 && s.substr(s.size() - 2) == ".0") s.resize(s.size() - 2);
    return s;
  }
  char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(pattern[0])));
  // This also accepts custom patterns such as "0" and "00", but their first character matches no
  // case below, so they still reach Custom.
  bool standard = pattern.size() == 1 || std::isdigit(static_cast<unsigned char>(pattern[1]));
  if (standard) {
    switch (kind) {
      case 'F':
        return Fixed(v, Precision(pattern, 2), false, 1);
      case 'N':
        return Fixed(v, Precision(pattern, 2), true, 1);
      case 'P':
        return Fixed(v * 100.0, Precision(pattern, 2), true, 1) + " %";
      case 'D': {
        double r = std::nearbyint(v);
        std::string digits = fmt::format("{}", static_cast<long long>(std::fabs(r)));
        // The width counts digits only and the sign is added later: -7 with "D3" gives -007.
        int width = Precision(pattern, 0);
        if (static_cast<int>(digits.size()) < width)
          digits = std::string(static_cast<std::size_t>(width) - digits.size(), '0') + digits;
        return (r < 0 ? "-" : "") + digits;
      }
      case 'X': {
        std::string digits = fmt::format("{:X}", static_cast<long long>(v));
        int width = Precision(pattern, 0);
        if (static_cast<int>(digits.size()) < width)
          digits = std::string(static_cast<std::size_t>(width) - digits.size(), '0') + digits;
        return std::isupper(static_cast<unsigned char>(pattern[0])) ? digits
                                                                    : fmt::format("{:x}", static_cast<long long>(v));
      }
      default:
        break;
    }
  }
  return Custom(v, pattern);
}

}  // namespace

std::string FormatArg::ToString(std::string_view pattern) const {
  // Strings and booleans ignore the pattern.
  if (const auto* s = std::get_if<std::string>(&_value)) return *s;
  if (const auto* b = std::get_if<bool>(&_value)) return *b ? "True" : "False";
  if (const auto* i = std::get_if<std::int64_t>(&_value)) {
    if (pattern.empty()) return fmt::format("{}", *i);
    return FormatDouble(static_cast<double>(*i), pattern, false);
  }
  return FormatDouble(std::get<double>(_value), pattern, _isFloat);
}

std::string FormatComposite(std::string_view format, std::span<const FormatArg> args) {
  std::string out;
  AppendFormatComposite(out, format, args);
  return out;
}

void AppendFormatComposite(std::string& out, std::string_view format, std::span<const FormatArg> args) {
  for (std::size_t i = 0; i < format.size(); ++i) {
    char c = format[i];
    // A lone closing brace fails this test and is copied as ordinary text below.
    if (c == '}' && i + 1 < format.size() && format[i + 1] == '}') {
      out.push_back('}');
      ++i;
      continue;
    }
    if (c != '{') {
      out.push_back(c);
      continue;
    }
    if (i + 1 < format.size() && format[i + 1] == '{') {
      out.push_back('{');
      ++i;
      continue;
    }
    std::size_t close = format.find('}', i);
    // With no closing brace, the rest of the format is copied as it stands.
    if (close == std::string_view::npos) {
      out.append(format.substr(i));
      break;
    }
    std::string_view item = format.substr(i + 1, close - i - 1);
    std::string_view pattern;
    // The pattern is split off before the alignment, so the comma in "{0:#,##0}" is not taken for
    // an alignment separator.
    if (auto colon = item.find(':'); colon != std::string_view::npos) {
      pattern = item.substr(colon + 1);
      item = item.substr(0, colon);
    }
    int align = 0;
    if (auto comma = item.find(','); comma != std::string_view::npos) {
      align = LeadingInt(item.substr(comma + 1));
      item = item.substr(0, comma);
    }
    long index = -1;
    const auto [end, error] = std::from_chars(item.data(), item.data() + item.size(), index);
    // The whole item must be a valid index; digits followed by anything else are rejected, as in
    // "{0x}".
    if (item.empty() || error != std::errc() || end != item.data() + item.size() || index < 0 ||
        static_cast<std::size_t>(index) >= args.size()) {
      Log::Error("format \"{}\": no argument for {{{}}}", format, item);
      out.append(format.substr(i, close - i + 1));
      i = close;
      continue;
    }
    const std::string text = args[static_cast<std::size_t>(index)].ToString(pattern);
    // A positive alignment pads on the left and a negative one on the right: 42 in "{0,5}" gets
    // three leading spaces. Longer text is never cut.
    const auto width = static_cast<std::size_t>(std::abs(align));
    const std::size_t pad = text.size() < width ? width - text.size() : 0;
    if (align > 0) out.append(pad, ' ');
    out += text;
    if (align < 0) out.append(pad, ' ');
    // Stops on the closing brace, which the loop's increment then steps over.
    i = close;
  }
}

}  // namespace engine
