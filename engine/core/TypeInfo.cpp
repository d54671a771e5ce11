/*
 * Answers whether one type derives from another and keeps the program's registered types. Register
 * uses a set of addresses to reject repeats, a vector to hold the order and a map to serve Find.
 * Only pointers are stored, so a registered TypeInfo must outlive its use here.
 */
#include "engine/core/TypeInfo.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace engine {

bool TypeInfo::IsAssignableTo(const TypeInfo& base) const {
  if (this == &base) return true;
  return std::any_of(_bases.begin(), _bases.end(), [&](const TypeInfo* b) { return b->IsAssignableTo(base); });
}

namespace {

// Together with std::equal_to<>, is_transparent lets Find look up a string_view without building a
// std::string.
struct NameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// The registry keeps its order for All() and AssignableTo, and finds names through a hash map.
struct Registry {
  std::vector<const TypeInfo*> ordered;
  std::unordered_set<const TypeInfo*> known;
  std::unordered_map<std::string, const TypeInfo*, NameHash, std::equal_to<>> byName;
};

Registry& Types() {
  // Built on the first call, so registration during static initialization finds it ready.
  static Registry registry;
  return registry;
}

}  // namespace

void TypeRegistry::Register(const TypeInfo& type) {
  Registry& r = Types();
  if (!r.known.insert(&type).second) return;
  r.ordered.push_back(&type);
  r.byName.emplace(type.Name(), &type);  // the first type registered under a name keeps it
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
  const Registry& r = Types();
  auto it = r.byName.find(name);
  return it == r.byName.end() ? nullptr : it->second;
}

const std::vector<const TypeInfo*>& TypeRegistry::All() { return Types().ordered; }

std::vector<const TypeInfo*> TypeRegistry::AssignableTo(const TypeInfo& base) {
  std::vector<const TypeInfo*> out;
  for (const TypeInfo* t : Types().ordered)
    if (t->IsAssignableTo(base)) out.push_back(t);
  return out;
}

}  // namespace engine
