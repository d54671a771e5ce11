#pragma once
#include <functional>
#include <string>

namespace framework {

// What the cloud sync asks of the popups: a yes/no question and a wait sign. The popup manager
// implements it; until one is given to the sync manager, a manual sync cannot ask and does not start.
class ICloudSyncPrompt {
 public:
  virtual ~ICloudSyncPrompt() = default;

  // Shows the question; `answer` is called once, with true for the right (`yes`) button.
  virtual void AskYesNo(const std::string& title, const std::string& message, const std::string& no,
                        const std::string& yes, std::function<void(bool yes)> answer) = 0;
  virtual void ShowWait() = 0;
  virtual void CloseWait() = 0;
};

}  // namespace framework
