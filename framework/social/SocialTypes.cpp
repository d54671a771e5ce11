/*
 * Makes the social classes known to the type registry, which is how UserDataManager finds
 * SocialUserData, and registers SocialManager under its initialization order constant.
 */
#include "framework/social/SocialTypes.h"

#include "framework/singleton/HelperInitializeOrder.h"
#include "framework/social/SocialManager.h"
#include "framework/social/SocialRankButton.h"
#include "framework/social/SocialRankText.h"
#include "framework/social/SocialUserData.h"

namespace framework {

void RegisterSocialTypes() {
  engine::TypeRegistry::Register<SocialUserData, SocialManager, SocialRankButton, SocialRankText>();
  HelperInitializeOrder::RegisterManager<SocialManager>(HelperInitializeOrder::SOCIAL_MANAGER);
}

}  // namespace framework
