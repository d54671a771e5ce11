#pragma once
#include <string>

#include "engine/core/Reflection.h"

namespace framework {

// The project's leaderboard ids, one per phone platform. Authored with the scene.
struct SocialData {
  std::string LeaderBoardID;         // iOS
  std::string LeaderBoardIDAndroid;  // Android

  // The id of the platform this build runs on; empty on any other (the desktop's local services
  // keep that board under the empty id).
  const std::string& GetPlatformLeaderBoardID() const {
#if defined(__ANDROID__)
    return LeaderBoardIDAndroid;
#elif defined(__APPLE__) && defined(HN_IOS)
    return LeaderBoardID;
#else
    static const std::string NONE;
    return NONE;
#endif
  }

  void Fields(engine::FieldVisitor& v) {
    v("LeaderBoardID", LeaderBoardID);
    v("LeaderBoardIDAndroid", LeaderBoardIDAndroid);
  }
};

}  // namespace framework
