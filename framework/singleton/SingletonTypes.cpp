/*
 * Enters the component classes listed below in the engine's type registry with a single call; a
 * further class of this kind has to join the list.
 */
#include "framework/singleton/SingletonTypes.h"

#include "framework/singleton/DefaultConfig.h"
#include "framework/singleton/HelperInitializeOrder.h"
#include "framework/singleton/MainThreadDispatcher.h"
#include "framework/singleton/MonoInitializer.h"
#include "framework/singleton/Version.h"

namespace framework {

void RegisterSingletonTypes() {
  engine::TypeRegistry::Register<MonoInitializer, HelperInitializeOrder, DefaultConfig, MainThreadDispatcher,
                                 Version>();
}

}  // namespace framework
