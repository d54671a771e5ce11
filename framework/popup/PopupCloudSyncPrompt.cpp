/*
 * Shows the cloud sync dialogs through the popup manager: AskYesNo turns a two-button popup into
 * one yes or no callback, and ShowWait and CloseWait put up and take down the waiting popup.
 */
#include "framework/popup/PopupCloudSyncPrompt.h"

#include "engine/core/Log.h"
#include "framework/popup/PopupManager.h"
#include "framework/popup/PopupWait.h"
#include "framework/popup/PopupYesNo.h"

namespace framework {

void PopupCloudSyncPrompt::AskYesNo(const std::string& title, const std::string& message, const std::string& no,
                                    const std::string& yes, std::function<void(bool yes)> answer) {
  PopupYesNo* question = PopupManager::Instance()->Spawn<PopupYesNo>();
  if (!question) {
    engine::Log::Error("cloud sync: the question \"{}\" cannot be shown; answered no", title);
    // The callback runs before AskYesNo returns in this case, so callers must be ready for an
    // immediate answer.
    if (answer) answer(false);
    return;
  }
  question->Init(
      title, message, no, yes,
      [answer] {
        if (answer) answer(false);
      },
      [answer] {
        if (answer) answer(true);
      });
}

void PopupCloudSyncPrompt::ShowWait() {
  if (PopupWait* wait = PopupManager::Instance()->Spawn<PopupWait>()) wait->Init();
}

void PopupCloudSyncPrompt::CloseWait() { PopupManager::Instance()->Close<PopupWait>(); }

}  // namespace framework
