#include "engine/ui/UiTypes.h"

#include "engine/ui/Text.h"

namespace engine {

void RegisterUiTypes() { TypeRegistry::Register<Text>(); }

}  // namespace engine
