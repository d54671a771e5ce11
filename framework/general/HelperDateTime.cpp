#include "framework/general/HelperDateTime.h"

namespace framework {

// The conversion to a double duration keeps the part below one second.
double HelperDateTime::GetUnixTimestamp() {
  return std::chrono::duration<double>(std::chrono::system_clock::now() - UnixBase()).count();
}

}  // namespace framework
