#pragma once
#include "framework/popup/PopupBase.h"

namespace framework {

// A waiting screen with no controls; whoever showed it closes it (PopupManager::Close<PopupWait>()).
class PopupWait : public PopupBase {
  HN_TYPE(PopupWait, PopupBase)

  void Init();
};

}  // namespace framework
