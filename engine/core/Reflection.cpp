/*
 * Translates between enumeration values and their names by searching a table in order, and words
 * the messages for field values that a visitor refuses.
 */
#include "engine/core/Reflection.h"

#include <fmt/format.h>

#include "engine/core/Log.h"

namespace engine {

// The first matching row wins when a value is listed twice; an unlisted value gives nullptr.
const char* EnumTable::NameOf(std::int64_t value) const {
  for (std::size_t i = 0; i < _count; ++i)
    if (_names[i].value == value) return _names[i].name;
  return nullptr;
}

std::optional<std::int64_t> EnumTable::ValueOf(std::string_view name) const {
  for (std::size_t i = 0; i < _count; ++i)
    if (name == _names[i].name) return _names[i].value;
  return std::nullopt;
}

std::string EnumTable::List() const {
  std::string out;
  for (std::size_t i = 0; i < _count; ++i) out += (i ? ", " : "") + std::string(_names[i].name);
  return out;
}

void FieldVisitor::Refuse(const char* name, const std::string& why) {
  // Array elements are visited without a name and appear as "[]".
  Log::Error("field \"{}\": {}; the field keeps its value", name ? name : "[]", why);
}

std::string FieldVisitor::OutOfRange(std::int64_t value, std::int64_t min, std::int64_t max) {
  return fmt::format("{} is outside {}..{}", value, min, max);
}

// Names just the limit that was crossed, since the other may be the int64 default.
std::string FieldVisitor::OutOfBounds(std::int64_t value, FieldBounds bounds) {
  return value > bounds.max ? fmt::format("{} is above the limit of {}", value, bounds.max)
                            : fmt::format("{} is below the limit of {}", value, bounds.min);
}

}  // namespace engine
