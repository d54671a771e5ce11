/*
 * Makes the level flow's types known to the engine's type registry and gives the level manager its
 * place in the initialization order, all in one call.
 */
#include "framework/level/LevelTypes.h"

#include "framework/level/LevelBeginButton.h"
#include "framework/level/LevelCameraPauseMask.h"
#include "framework/level/LevelCancelToWatchAdsButton.h"
#include "framework/level/LevelColorSequence.h"
#include "framework/level/LevelHomeButton.h"
#include "framework/level/LevelManager.h"
#include "framework/level/LevelPauseButton.h"
#include "framework/level/LevelProgressBar.h"
#include "framework/level/LevelProgressPercentText.h"
#include "framework/level/LevelProgressScoreText.h"
#include "framework/level/LevelProgressStarImages.h"
#include "framework/level/LevelResumeButton.h"
#include "framework/level/LevelTutorialButton.h"
#include "framework/level/LevelUserData.h"
#include "framework/level/LevelWatchAdsButton.h"
#include "framework/singleton/HelperInitializeOrder.h"

namespace framework {

// A new level component needs both an include above and an entry in one of the lists below.
void RegisterLevelTypes() {
  engine::TypeRegistry::Register<LevelUserData, LevelManager>();
  // The controls and displays of the level screens.
  engine::TypeRegistry::Register<LevelBeginButton, LevelHomeButton, LevelTutorialButton, LevelPauseButton,
                                 LevelResumeButton, LevelCancelToWatchAdsButton, LevelWatchAdsButton, LevelProgressBar,
                                 LevelProgressPercentText, LevelProgressScoreText, LevelProgressStarImages,
                                 LevelCameraPauseMask, LevelColorSequence>();
  // Of the types registered here only the manager gets an order entry. The progress texts, for
  // example, reach it through Instance() as soon as they are enabled.
  HelperInitializeOrder::RegisterManager<LevelManager>(HelperInitializeOrder::LEVEL_MANAGER);
}

}  // namespace framework
