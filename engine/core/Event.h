#pragma once
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/EventSubscription.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace engine {

namespace detail {
// One callback of an event, whatever the event's arguments; the event knows its type.
struct EventCallback {
  virtual ~EventCallback() = default;
};
template <typename... Args>
struct EventCallbackOf final : EventCallback {
  explicit EventCallbackOf(std::function<void(Args...)> f) : function(std::move(f)) {}
  std::function<void(Args...)> function;
};

// The list behind every event, the same whatever the arguments, so that its code is made once
// (Event.cpp) rather than for each kind of event in each file. The list is copied on each change
// under a short lock; a raise walks the snapshot it takes.
class EventList final : public EventCore {
 public:
  using Key = std::array<unsigned char, 2 * sizeof(void*)>;
  struct Entry {
    EventHandle id;
    const void* owner;          // for removal by owner
    const Object* ownerObject;  // with ownerHandle: the liveness check
    ObjectHandle ownerHandle;
    Key key;
    std::shared_ptr<const EventCallback> callback;
  };
  using List = std::vector<Entry>;

  static std::shared_ptr<EventList> Make();

  // An entry runs while it has no owner object or its owner's handle still finds that object.
  static bool Alive(const Entry& e) {
    return e.ownerHandle.IsNone() || Object::FromHandle(e.ownerHandle) == e.ownerObject;
  }

  std::shared_ptr<const List> Snapshot() const;
  EventHandle Insert(std::shared_ptr<const EventCallback> callback, const void* owner, const Object* ownerObject,
                     const Key& key);
  // The latest entry of this owner and key; false when there is none.
  bool RemoveLatest(const void* owner, const Key& key);
  void RemoveOwner(const void* owner);
  void Clear();
  std::size_t Count() const;
  bool RemoveById(EventHandle id) override;
  bool HasId(EventHandle id) const override;

 private:
  template <typename Pred>
  bool RemoveIf(Pred pred);

  mutable std::mutex _lock;
  std::shared_ptr<const List> _entries;
};
}  // namespace detail

// Multicast callbacks. Raising works on a snapshot of the list: a callback added or removed while
// the event is being raised takes effect from the next raise. A callback with an owner object
// (a member function of an engine::Object, or a callback added with its owner) never runs once its
// owner has been destroyed, also when that happens in the middle of a raise. Raising allocates
// nothing; adding and removing copy the list (and drop the callbacks of destroyed owners). An event
// with no callbacks raises safely. Adding and removing are safe from any thread (a short lock guards
// the list pointer); callbacks run on the raising thread.
template <typename... Args>
class Event {
 public:
  using Callback = std::function<void(Args...)>;

  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  EventHandle Add(Callback callback) { return _core->Insert(Wrap(std::move(callback)), nullptr, nullptr, {}); }

  // A callback that runs only while `owner` lives, for lambdas capturing an object's `this`.
  // `RemoveOwner(owner)` takes it off again.
  EventHandle Add(Object* owner, Callback callback) {
    return _core->Insert(Wrap(std::move(callback)), owner, owner, {});
  }

  // Subscribes a member function; `Remove(owner, method)` takes it off again. When T is an
  // engine::Object, the callback never runs after the owner is destroyed.
  template <typename T>
  EventHandle Add(T* owner, void (T::*method)(Args...)) {
    return _core->Insert(Wrap([owner, method](Args... a) { (owner->*method)(std::forward<Args>(a)...); }), owner,
                         AsObject(owner), KeyOf(method));
  }

  // The same three, as subscriptions that take themselves off when they go.
  [[nodiscard]] EventSubscription Subscribe(Callback callback) { return {_core, Add(std::move(callback))}; }
  [[nodiscard]] EventSubscription Subscribe(Object* owner, Callback callback) {
    return {_core, Add(owner, std::move(callback))};
  }
  template <typename T>
  [[nodiscard]] EventSubscription Subscribe(T* owner, void (T::*method)(Args...)) {
    return {_core, Add(owner, method)};
  }

  bool Remove(EventHandle handle) { return _core->RemoveById(handle); }

  // Removes the latest subscription of this owner and method, as a delegate list would.
  template <typename T>
  bool Remove(T* owner, void (T::*method)(Args...)) {
    return _core->RemoveLatest(owner, KeyOf(method));
  }

  // Removes every subscription of this owner.
  void RemoveOwner(const void* owner) { _core->RemoveOwner(owner); }

  void Clear() { _core->Clear(); }
  // Subscriptions whose owner (if any) is alive.
  std::size_t Count() const { return _core->Count(); }
  bool Empty() const { return Count() == 0; }

  void Raise(Args... args) const {
    std::shared_ptr<const detail::EventList::List> snapshot = _core->Snapshot();
    if (!snapshot) return;
    for (const detail::EventList::Entry& e : *snapshot)
      if (detail::EventList::Alive(e))
        static_cast<const detail::EventCallbackOf<Args...>&>(*e.callback).function(args...);
  }
  void operator()(Args... args) const { Raise(std::forward<Args>(args)...); }

 private:
  template <typename F>
  static std::shared_ptr<const detail::EventCallback> Wrap(F&& f) {
    return std::make_shared<detail::EventCallbackOf<Args...>>(Callback(std::forward<F>(f)));
  }

  template <typename T>
  static const Object* AsObject(T* owner) {
    if constexpr (std::is_base_of_v<Object, T>)
      return owner;
    else
      return nullptr;
  }

  template <typename M>
  static detail::EventList::Key KeyOf(M method) {
    static_assert(sizeof(M) <= sizeof(detail::EventList::Key), "member function pointer too large");
    detail::EventList::Key k{};
    std::memcpy(k.data(), &method, sizeof(M));
    return k;
  }

  std::shared_ptr<detail::EventList> _core = detail::EventList::Make();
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
  EventHandle Add(Object* owner, Callback callback) const { return Get().Add(owner, std::move(callback)); }
  template <typename T>
  EventHandle Add(T* owner, void (T::*method)(Args...)) const {
    return Get().Add(owner, method);
  }
  // Subscriptions on the current world's event; they end with that world at the latest.
  [[nodiscard]] EventSubscription Subscribe(Callback callback) const { return Get().Subscribe(std::move(callback)); }
  [[nodiscard]] EventSubscription Subscribe(Object* owner, Callback callback) const {
    return Get().Subscribe(owner, std::move(callback));
  }
  template <typename T>
  [[nodiscard]] EventSubscription Subscribe(T* owner, void (T::*method)(Args...)) const {
    return Get().Subscribe(owner, method);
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
