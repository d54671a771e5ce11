/*
 * Sorts visited names by nesting depth: top-level ones become fields, those one record down become
 * that field's keys, deeper ones are dropped.
 */
#include "engine/particles/FieldKeyCollector.h"

#include <algorithm>

namespace engine {

const std::vector<std::string>& FieldKeyCollector::Keys(const std::string& field) const {
  static const std::vector<std::string> NONE;
  auto it = _keys.find(field);
  return it == _keys.end() ? NONE : it->second;
}

void FieldKeyCollector::Add(const char* name) {
  if (!name) return;
  // A record's own name arrives before its path entry, so it lands in its parent's list.
  if (_path.empty()) {
    if (std::find(_fields.begin(), _fields.end(), name) == _fields.end()) _fields.emplace_back(name);
  } else if (_path.size() == 1) {
    auto& keys = _keys[_path.front()];
    if (std::find(keys.begin(), keys.end(), name) == keys.end()) keys.emplace_back(name);
  }
}

}  // namespace engine
