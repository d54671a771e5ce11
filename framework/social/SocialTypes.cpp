#include "framework/social/SocialTypes.h"

#include "framework/singleton/HelperInitializeOrder.h"
#include "framework/social/SocialManager.h"
#include "framework/social/SocialUserData.h"

namespace framework {

void RegisterSocialTypes() {
  engine::TypeRegistry::Register<SocialUserData, SocialManager>();
  HelperInitializeOrder::RegisterManager<SocialManager>(HelperInitializeOrder::SOCIAL_MANAGER);
}

}  // namespace framework
