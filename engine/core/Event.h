#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/core/World.h"

namespace engine {

// Identifies one subscription of an event; 0 is none.
using EventHandle = std::uint64_t;

// Multicast callbacks. Raising works on a snapshot of the list: a callback added or removed while
// the event is being raised takes effect from the next raise. Raising allocates nothing; adding and
// removing copy the list. An event with no callbacks raises safely. Adding and removing are safe
// from any thread (a short lock guards the list pointer); callbacks run on the raising thread.
template <typename... Args>
class Event {
 public:
  using Callback = std::function<void(Args...)>;

  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  EventHandle Add(Callback callback) { return Insert(std::move(callback), nullptr, {}); }

  // Subscribes a member function; `Remove(owner, method)` takes it off again.
  template <typename T>
  EventHandle Add(T* owner, void (T::*method)(Args...)) {
    return Insert([owner, method](Args... a) { (owner->*method)(std::forward<Args>(a)...); }, owner, KeyOf(method));
  }

  bool Remove(EventHandle handle) {
    return RemoveIf([handle](const Entry& e) { return e.id == handle; });
  }

  // Removes the latest subscription of this owner and method, as a delegate list would.
  template <typename T>
  bool Remove(T* owner, void (T::*method)(Args...)) {
    auto key = KeyOf(method);
    return RemoveIf([owner, &key](const Entry& e) { return e.owner == owner && e.key == key; });
  }

  // Removes every subscription of this owner.
  void RemoveOwner(const void* owner) {
    while (RemoveIf([owner](const Entry& e) { return e.owner == owner; })) {
    }
  }

  void Clear() {
    std::lock_guard<std::mutex> guard(_lock);
    _entries.reset();
  }
  std::size_t Count() const {
    std::shared_ptr<const List> snapshot = Snapshot();
    return snapshot ? snapshot->size() : 0;
  }
  bool Empty() const { return Count() == 0; }

  void Raise(Args... args) const {
    std::shared_ptr<const List> snapshot = Snapshot();
    if (!snapshot) return;
    for (const Entry& e : *snapshot) e.callback(args...);
  }
  void operator()(Args... args) const { Raise(std::forward<Args>(args)...); }

 private:
  using Key = std::array<unsigned char, 2 * sizeof(void*)>;
  struct Entry {
    EventHandle id;
    const void* owner;
    Key key;
    Callback callback;
  };
  using List = std::vector<Entry>;

  template <typename M>
  static Key KeyOf(M method) {
    static_assert(sizeof(M) <= sizeof(Key), "member function pointer too large");
    Key k{};
    std::memcpy(k.data(), &method, sizeof(M));
    return k;
  }

  std::shared_ptr<const List> Snapshot() const {
    std::lock_guard<std::mutex> guard(_lock);
    return _entries;
  }

  EventHandle Insert(Callback callback, const void* owner, Key key) {
    std::lock_guard<std::mutex> guard(_lock);
    auto next = _entries ? std::make_shared<List>(*_entries) : std::make_shared<List>();
    EventHandle id = NextId();
    next->push_back({id, owner, key, std::move(callback)});
    _entries = std::move(next);
    return id;
  }

  template <typename Pred>
  bool RemoveIf(Pred pred) {
    std::lock_guard<std::mutex> guard(_lock);
    if (!_entries) return false;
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

  static EventHandle NextId() {
    static std::atomic<EventHandle> id{0};
    return ++id;
  }

  mutable std::mutex _lock;
  std::shared_ptr<const List> _entries;
};

// A static event: one `Event` per world, the current world's answering every call. Declare it where
// a class would declare a static event (`static inline StaticEvent<int> OnScoreChanged;`). Every
// world makes its list when it is made, so adding and removing stay safe from any thread.
template <typename... Args>
class StaticEvent {
 public:
  using Callback = typename Event<Args...>::Callback;

  StaticEvent() : _slot(World::NewEagerSlot([](World& w, std::size_t slot) { w.GetAt<Event<Args...>>(slot); })) {}
  StaticEvent(const StaticEvent&) = delete;
  StaticEvent& operator=(const StaticEvent&) = delete;

  // The current world's event.
  Event<Args...>& Get() const { return World::Current().GetAt<Event<Args...>>(_slot); }

  EventHandle Add(Callback callback) const { return Get().Add(std::move(callback)); }
  template <typename T>
  EventHandle Add(T* owner, void (T::*method)(Args...)) const {
    return Get().Add(owner, method);
  }
  bool Remove(EventHandle handle) const { return Get().Remove(handle); }
  template <typename T>
  bool Remove(T* owner, void (T::*method)(Args...)) const {
    return Get().Remove(owner, method);
  }
  void RemoveOwner(const void* owner) const { Get().RemoveOwner(owner); }
  void Clear() const { Get().Clear(); }
  std::size_t Count() const { return Get().Count(); }
  bool Empty() const { return Get().Empty(); }
  void Raise(Args... args) const { Get().Raise(std::forward<Args>(args)...); }
  void operator()(Args... args) const { Get().Raise(std::forward<Args>(args)...); }

 private:
  std::size_t _slot;
};

}  // namespace engine
