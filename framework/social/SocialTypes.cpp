#include "framework/social/SocialTypes.h"

#include "framework/social/SocialUserData.h"

namespace framework {

void RegisterSocialTypes() { engine::TypeRegistry::Register<SocialUserData>(); }

}  // namespace framework
