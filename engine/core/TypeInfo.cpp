#include "engine/core/TypeInfo.h"

#include <algorithm>

namespace engine {

bool TypeInfo::IsAssignableTo(const TypeInfo& base) const {
  if (this == &base) return true;
  return std::any_of(_bases.begin(), _bases.end(), [&](const TypeInfo* b) { return b->IsAssignableTo(base); });
}

namespace {
std::vector<const TypeInfo*>& Types() {
  static std::vector<const TypeInfo*> types;
  return types;
}
}  // namespace

void TypeRegistry::Register(const TypeInfo& type) {
  auto& types = Types();
  if (std::find(types.begin(), types.end(), &type) == types.end()) types.push_back(&type);
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
  for (const TypeInfo* t : Types())
    if (t->Name() == name) return t;
  return nullptr;
}

const std::vector<const TypeInfo*>& TypeRegistry::All() { return Types(); }

std::vector<const TypeInfo*> TypeRegistry::AssignableTo(const TypeInfo& base) {
  std::vector<const TypeInfo*> out;
  for (const TypeInfo* t : Types())
    if (t->IsAssignableTo(base)) out.push_back(t);
  return out;
}

}  // namespace engine
