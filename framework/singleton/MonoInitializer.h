#pragma once
#include "engine/core/Component.h"

namespace framework {

// Base of the scene-resident managers: a once-only initialisation (Init runs InitCore once per
// instance) and an optional request that the owning object survive scene loads.
class MonoInitializer : public engine::Component {
  HN_TYPE(MonoInitializer, engine::Component)

  bool DontDestroy() const { return _dontDestroy; }
  bool InitOnCreate() const { return _initOnCreate; }
  bool IsInitialized() const { return _isInitialized; }

  // Runs InitCore once per instance. The flag is set first, so an InitCore that reaches this
  // manager again does not initialise it twice.
  virtual void Init();

  void Fields(engine::FieldVisitor& v) override;

 protected:
  // A singleton lookup that finds no instance creates one; nothing in the program changes it, so it
  // is a constant rather than state any world could differ in.
  static constexpr bool CreateInstanceIfNull = true;

  virtual void InitCore() {}
  // Asks once that the owning object survive scene loads, when `_dontDestroy` is set.
  virtual void SetDontDestroy();

  bool _dontDestroy = true;
  bool _initOnCreate = true;
  bool _isInitialized = false;
  bool _isSetDontDestroy = false;
};

}  // namespace framework
