#pragma once
#include <memory>

#include "engine/share/IShareSheet.h"

namespace engine {

// The platform's share sheet: one access point for the program, one back end per engine world. Its
// back end is, unless another is set in that world, the platform's own (the phone's over the Java
// bridge, or the desktop one). Main thread only.
class Share {
 public:
  static IShareSheet& Sheet();
  // Puts `sheet` in place and hands back the one it replaces; none puts the default back.
  static std::unique_ptr<IShareSheet> SetSheet(std::unique_ptr<IShareSheet> sheet);
};

}  // namespace engine
