#pragma once
#include <cstdint>

#include "engine/core/Vector2.h"

namespace engine {

enum class EPointerSource { Mouse, Touch, Script };
enum class EPointerAction { Down, Move, Up, Cancel };

// One raw event of a pointing device as a back end reports it, before the frame turns it into
// touches. `id` tells the pointers of one source apart (an SDL finger id, a scripted finger number;
// the mouse's left button is 0). Positions are pixels from the bottom-left corner.
struct PointerEvent {
  EPointerSource source = EPointerSource::Touch;
  std::int64_t id = 0;
  EPointerAction action = EPointerAction::Down;
  Vector2 position;
};

}  // namespace engine
