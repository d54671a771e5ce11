#pragma once
#include "framework/cloud/ICloudSyncPrompt.h"

namespace framework {

// The cloud sync's question as a PopupYesNo ("No" on the left, "Yes" on the right) and its wait
// sign as a PopupWait, both from the popup manager. When no question can be shown (the scene has
// no template for it) the error is logged and the answer is "no" at once, so the sync ends
// instead of waiting for ever.
class PopupCloudSyncPrompt final : public ICloudSyncPrompt {
 public:
  void AskYesNo(const std::string& title, const std::string& message, const std::string& no, const std::string& yes,
                std::function<void(bool yes)> answer) override;
  void ShowWait() override;
  void CloseWait() override;
};

}  // namespace framework
