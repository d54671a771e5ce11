#pragma once
#include <cstdint>
#include <memory>
#include <utility>

// The subscription handle alone, for headers that keep one as a member without raising events.

namespace engine {

// Identifies one subscription of an event; 0 is none.
using EventHandle = std::uint64_t;

namespace detail {
// What a subscription needs of its event, whatever the event's arguments.
class EventCore {
 public:
  virtual ~EventCore() = default;
  virtual bool RemoveById(EventHandle id) = 0;
  virtual bool HasId(EventHandle id) const = 0;
};
}  // namespace detail

// A subscription that takes itself off its event when it goes (move-only). Keep one as a member
// and the subscription ends with its holder. It is safe to outlive the event.
class EventSubscription {
 public:
  EventSubscription() = default;
  EventSubscription(std::weak_ptr<detail::EventCore> event, EventHandle id) : _event(std::move(event)), _id(id) {}
  EventSubscription(EventSubscription&& o) noexcept : _event(std::move(o._event)), _id(std::exchange(o._id, 0)) {}
  EventSubscription& operator=(EventSubscription&& o) noexcept {
    if (this != &o) {
      Reset();
      _event = std::move(o._event);
      _id = std::exchange(o._id, 0);
    }
    return *this;
  }
  EventSubscription(const EventSubscription&) = delete;
  EventSubscription& operator=(const EventSubscription&) = delete;
  ~EventSubscription() { Reset(); }

  // Takes the callback off now.
  void Reset() {
    if (auto event = _event.lock(); event && _id != 0) event->RemoveById(_id);
    _event.reset();
    _id = 0;
  }
  // True while the callback is on its event.
  bool IsActive() const {
    auto event = _event.lock();
    return event && _id != 0 && event->HasId(_id);
  }

 private:
  std::weak_ptr<detail::EventCore> _event;
  EventHandle _id = 0;
};

}  // namespace engine
