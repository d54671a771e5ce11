/*
 * Hands the pool behaviour and the pool dictionary to the type registry in a single call.
 */
#include "framework/objectpool/ObjectPoolTypes.h"

#include "engine/core/TypeInfo.h"
#include "framework/objectpool/ObjectPoolBehaviour.h"
#include "framework/objectpool/ObjectPoolDictionary.h"

namespace framework {

void RegisterObjectPoolTypes() { engine::TypeRegistry::Register<ObjectPoolBehaviour, ObjectPoolDictionary>(); }

}  // namespace framework
