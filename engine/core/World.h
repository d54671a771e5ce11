#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class ObjectTable;

// Everything the engine keeps between calls lives in one world: the object table, the lifecycle
// lists, the clocks, the player loop's systems, the scenes, and the state of every module that asks
// for it (physics and navigation worlds, graphics, input, the preference store, the framework's
// singletons and static events). The static API (`Time`, `SceneManager`, `Physics`, static events,
// `T::Instance`) works on the current world.
//
// There is always a current world: the process's own one is made on first use. Making a `World`
// makes it current; dropping it tears down its scenes (with OnDisable and OnDestroy), then its module
// states in the reverse order of their making, and makes current again the world that was current
// before it (or the process's own one). Two worlds in one process never see each other; switch with
// `MakeCurrent` or a `World::Scope`. Main thread only: the process's world is never made (or made
// current) from a worker thread, which debug builds check.
//
// Every object belongs to the world current when it was made (`Object::GetWorld()`); the engine's
// work on an object (its lifecycle calls, its routines, its components) runs in that world, and a
// handle to it finds nothing in any other (`ObjectHandle`).
class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The world the static API works on.
  static World& Current() {
    World* w = _current;
    return w ? *w : Fallback();
  }
  // Makes this world the current one.
  void MakeCurrent() { _current = this; }
  bool IsCurrent() const { return _current == this; }
  // Distinct for every world made in this process.
  std::uint64_t Id() const { return _id; }

  // Makes `world` current until the scope ends, then the one that was current before.
  class Scope {
   public:
    explicit Scope(World& world) : _previous(_current) { world.MakeCurrent(); }
    ~Scope() { _current = _previous; }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    World* _previous;
  };

  // This world's instance of a module's state, made on first use. `T` is default-constructible.
  template <typename T>
  T& Get() {
    return GetAt<T>(SlotIndex<T>());
  }
  // The same for a slot taken with `NewSlot`: a static object (such as a static event) keeps one
  // instance per world this way.
  template <typename T>
  T& GetAt(std::size_t index) {
    if (HolderBase* h = _slots[index].get()) return *static_cast<T*>(h->Data());
    return *static_cast<T*>(Make(index, std::make_unique<Holder<T>>())->Data());
  }
  static std::size_t NewSlot() { return NextSlotIndex(); }
  // Like NewSlot, for a slot whose T every world makes when it is made (`make` calls GetAt<T>), so
  // that other threads only ever find it made (static events: adding a callback is thread-safe).
  using SlotMaker = void (*)(World&, std::size_t);
  static std::size_t NewEagerSlot(SlotMaker make);

  // Module states and static slots a world can hold.
  static constexpr std::size_t MAX_SLOTS = 1024;
  // This world's instance when it has been made, else nullptr.
  template <typename T>
  T* Find() const {
    HolderBase* h = _slots[SlotIndex<T>()].get();
    return h ? static_cast<T*>(h->Data()) : nullptr;
  }

  ObjectTable& Objects() { return *_objects; }
  // True while the world tears itself down; module states may skip work that would rebuild others.
  bool IsTearingDown() const { return _tearingDown; }

 private:
  struct HolderBase {
    virtual ~HolderBase() = default;
    virtual void* Data() = 0;
  };
  template <typename T>
  struct Holder final : HolderBase {
    T value;
    void* Data() override { return &value; }
  };

  static std::size_t NextSlotIndex();
  template <typename T>
  static std::size_t SlotIndex() {
    static const std::size_t index = NextSlotIndex();
    return index;
  }
  static World& Fallback();
  HolderBase* Make(std::size_t index, std::unique_ptr<HolderBase> holder);
  void TearDown();

  static inline World* _current = nullptr;

  std::uint64_t _id;
  World* _previous;
  std::unique_ptr<ObjectTable> _objects;
  // Fixed in size, so that a slot once made is found from any thread while others are being made.
  std::unique_ptr<std::unique_ptr<HolderBase>[]> _slots;
  std::vector<std::size_t> _order;  // slots in the order they were made
  bool _tearingDown = false;
};

}  // namespace engine
