#include "framework/canvas/CanvasTypes.h"

#include "engine/core/TypeInfo.h"
#include "framework/canvas/SlicedFilledImage.h"

namespace framework {

void RegisterCanvasTypes() { engine::TypeRegistry::Register<SlicedFilledImage>(); }

}  // namespace framework
