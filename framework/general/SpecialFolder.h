#pragma once
#include <string>

namespace framework {

// Two folders of the application, as full paths.
class SpecialFolder {
 public:
  // The folder that holds the application's data folder.
  static std::string Root();
  // The "Resources" folder inside the application's data folder.
  static std::string Resources();
};

}  // namespace framework
