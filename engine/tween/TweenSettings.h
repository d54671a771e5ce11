#pragma once
#include "engine/tween/Ease.h"

namespace engine {

// What TweenEngine::Init sets up. The defaults are the ones the game starts with.
struct TweenSettings {
  // The curve of every tween that does not choose its own.
  EEase defaultEase = EEase::OutQuad;
  // Records allocated up front (tweens, sequences and sequence callbacks share them). The pool
  // grows past this when needed; growing allocates, running never does.
  int capacity = 256;
};

}  // namespace engine
