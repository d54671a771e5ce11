/*
 * Keeps an event's subscriptions in a vector behind a shared pointer, null when nothing was added
 * or the last entry went. Insert and RemoveIf build a new vector and swap it in, because a
 * snapshot may still be walking the old one. Readers hold the lock only while copying the pointer.
 */
#include "engine/core/Event.h"

#include <atomic>

namespace engine::detail {

std::shared_ptr<EventList> EventList::Make() { return std::make_shared<EventList>(); }

std::shared_ptr<const EventList::List> EventList::Snapshot() const {
  std::lock_guard<std::mutex> guard(_lock);
  return _entries;
}

EventHandle EventList::Insert(std::shared_ptr<const EventCallback> callback, const void* owner,
                              const Object* ownerObject, const Key& key) {
  // One counter serves every event, so an id from one event matches no entry of another; the first
  // id is 1, leaving 0 for none.
  static std::atomic<EventHandle> lastId{0};
  ObjectHandle handle = ownerObject ? ownerObject->GetHandle() : ObjectHandle{};
  std::lock_guard<std::mutex> guard(_lock);
  auto next = std::make_shared<List>();
  if (_entries) {
    next->reserve(_entries->size() + 1);
    // Entries of destroyed owners are dropped only here, so until the next insert they can linger
    // and readers must test Alive.
    for (const Entry& e : *_entries)
      if (Alive(e)) next->push_back(e);
  }
  EventHandle id = ++lastId;
  next->push_back({id, owner, ownerObject, handle, key, std::move(callback)});
  _entries = std::move(next);
  return id;
}

// Takes off the latest entry that `pred` accepts.
template <typename Pred>
bool EventList::RemoveIf(Pred pred) {
  std::lock_guard<std::mutex> guard(_lock);
  if (!_entries) return false;
  // The test precedes the decrement: three entries visit 2, 1, 0, then stop without wrapping.
  for (std::size_t i = _entries->size(); i-- > 0;) {
    if (pred((*_entries)[i])) {
      auto next = std::make_shared<List>(*_entries);
      next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
      if (next->empty())
        _entries.reset();
      else
        _entries = std::move(next);
      return true;
    }
  }
  return false;
}

bool EventList::RemoveLatest(const void* owner, const Key& key) {
  return RemoveIf([owner, &key](const Entry& e) { return e.owner == owner && e.key == key; });
}

void EventList::RemoveOwner(const void* owner) {
  // Each pass locks anew and removes one entry, so two entries take three calls.
  while (RemoveIf([owner](const Entry& e) { return e.owner == owner; })) {
  }
}

void EventList::Clear() {
  std::lock_guard<std::mutex> guard(_lock);
  _entries.reset();
}

std::size_t EventList::Count() const {
  std::shared_ptr<const List> snapshot = Snapshot();
  if (!snapshot) return 0;
  std::size_t n = 0;
  for (const Entry& e : *snapshot) n += Alive(e) ? 1 : 0;
  return n;
}

bool EventList::RemoveById(EventHandle id) {
  return id != 0 && RemoveIf([id](const Entry& e) { return e.id == id; });
}

bool EventList::HasId(EventHandle id) const {
  std::shared_ptr<const List> snapshot = Snapshot();
  if (!snapshot) return false;
  for (const Entry& e : *snapshot)
    if (e.id == id) return Alive(e);
  return false;
}

}  // namespace engine::detail
