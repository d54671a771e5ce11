/*
 * Gives a device its serial as it is constructed, counting up from 1.
 */
#include "engine/render/IGraphicsDevice.h"

namespace engine {

namespace {
std::uint64_t NextSerial() {
  static std::uint64_t next = 0;
  return ++next;
}
}  // namespace

IGraphicsDevice::IGraphicsDevice() : _serial(NextSerial()) {}

}  // namespace engine
