/*
 * Hands the widget classes to the engine's type registry in a single call. Register takes them as
 * template arguments, so each class needs its full header included here.
 */
#include "framework/canvas/CanvasTypes.h"

#include "engine/core/TypeInfo.h"
#include "framework/canvas/AutoDragThreshold.h"
#include "framework/canvas/EmptyGraphic.h"
#include "framework/canvas/FrameByFrameImage.h"
#include "framework/canvas/HoldingButton.h"
#include "framework/canvas/SettingGroup.h"
#include "framework/canvas/SlicedFilledImage.h"
#include "framework/canvas/SliderValue.h"
#include "framework/canvas/TextColorChanger.h"
#include "framework/canvas/ToggleColor.h"
#include "framework/canvas/ToggleSlider.h"
#include "framework/canvas/UIDraggable.h"
#include "framework/canvas/UIPanelButton.h"
#include "framework/canvas/UIPositionByAspect.h"

namespace framework {

void RegisterCanvasTypes() {
  // A new widget has to be added to this list as well as to the includes above.
  engine::TypeRegistry::Register<SlicedFilledImage, HoldingButton, SettingGroup, FrameByFrameImage, TextColorChanger,
                                 ToggleColor, ToggleSlider, SliderValue, UIDraggable, UIPositionByAspect,
                                 AutoDragThreshold, EmptyGraphic, UIPanelButton>();
}

}  // namespace framework
