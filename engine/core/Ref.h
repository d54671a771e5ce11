#pragma once
#include <type_traits>

#include "engine/core/Object.h"

namespace engine {

// A weak handle to an object: reads as none once the object is destroyed, and in any world but the
// object's own (see ObjectHandle). Copy freely.
template <typename T>
class Ref {
 public:
  using Type = T;

  constexpr Ref() = default;
  constexpr Ref(std::nullptr_t) {}                                            // NOLINT(google-explicit-constructor)
  Ref(T* object) : _handle(object ? object->GetHandle() : ObjectHandle{}) {}  // NOLINT(google-explicit-constructor)
  Ref(T& object) : _handle(object.GetHandle()) {}                             // NOLINT(google-explicit-constructor)
  template <typename U, std::enable_if_t<std::is_base_of_v<T, U> && !std::is_same_v<T, U>, int> = 0>
  Ref(const Ref<U>& other) : _handle(other.Handle()) {}  // NOLINT(google-explicit-constructor)

  // The object behind `handle` when it is alive and a T; none otherwise.
  static Ref FromHandle(ObjectHandle handle) { return Ref(dynamic_cast<T*>(Object::FromHandle(handle))); }

  // Every way of making a Ref checks the type (from a T, from a Ref of a type derived from T, or
  // through FromHandle's dynamic_cast), and a handle names one object of the process for good, so
  // what it finds is the T it was made from. Debug builds check that again on every read.
  T* Get() const {
    static_assert(std::is_base_of_v<Object, T>, "Ref targets scene objects and components");
    Object* object = Object::FromHandle(_handle);
    HN_ASSERT(object == nullptr || dynamic_cast<T*>(object) != nullptr);
    return static_cast<T*>(object);
  }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool IsNone() const { return Get() == nullptr; }

  // The same object seen as another type, or none when it is not one.
  template <typename U>
  Ref<U> As() const {
    return Ref<U>(dynamic_cast<U*>(Get()));
  }

  ObjectHandle Handle() const { return _handle; }
  void Reset() { _handle = {}; }
  bool operator==(const Ref& o) const { return Get() == o.Get(); }
  bool operator==(std::nullptr_t) const { return IsNone(); }
  bool operator==(const T* o) const { return Get() == o; }

 private:
  ObjectHandle _handle;
};

}  // namespace engine
