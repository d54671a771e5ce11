/*
 * Keeps a process-wide list of named managers sorted by place and initialises them in that order
 * when the component is created, followed by those listed in the scene. Registration stores a
 * lookup function that is called only then, so a manager may come into being after it was
 * registered; one that is not found is skipped.
 */
#include "framework/singleton/HelperInitializeOrder.h"

#include <algorithm>

#include "engine/core/Reflection.h"

namespace framework {

namespace {
struct Entry {
  int place;
  std::string name;
  std::function<MonoInitializer*()> lookup;
};
std::vector<Entry>& Entries() {
  // Built on first use, so registering works even during static initialisation.
  static std::vector<Entry> entries;
  return entries;
}
}  // namespace

void HelperInitializeOrder::Register(int place, std::string name, std::function<MonoInitializer*()> lookup) {
  auto& e = Entries();
  // A name occurs once: registering it again replaces the old entry, even at another place.
  e.erase(std::remove_if(e.begin(), e.end(), [&](const Entry& x) { return x.name == name; }), e.end());
  // Finds the spot behind entries of equal place: among 1, 2, 2, 3 a new 2 goes before the 3, so
  // equals keep their registration order.
  auto at = std::upper_bound(e.begin(), e.end(), place, [](int p, const Entry& x) { return p < x.place; });
  e.insert(at, Entry{place, std::move(name), std::move(lookup)});
}

std::vector<std::string> HelperInitializeOrder::Order() {
  std::vector<std::string> names;
  for (const Entry& x : Entries()) names.push_back(x.name);
  return names;
}

void HelperInitializeOrder::ClearRegistrations() { Entries().clear(); }

void HelperInitializeOrder::OnCreate() {
  // A copy: an initialisation may register further managers.
  std::vector<Entry> entries = Entries();
  for (const Entry& x : entries)
    if (MonoInitializer* manager = x.lookup()) manager->Init();
  for (const auto& another : _anothers)
    if (MonoInitializer* m = another.Get()) m->Init();
}

void HelperInitializeOrder::Fields(engine::FieldVisitor& v) {
  Component::Fields(v);
  v("_anothers", _anothers);
}

}  // namespace framework
