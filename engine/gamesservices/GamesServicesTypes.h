#pragma once
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The records a games-services back end takes and reports.

// The answer of a manual sign-in.
enum class ESignInStatus { Success, InternalError, Canceled };

// The answer of every saved-games request. Only Success is a success.
enum class ESavedGameRequestStatus { Success, TimeoutError, InternalError, AuthenticationError, BadInputError };

// Where an open reads the saved game from.
enum class EDataSource { ReadCacheOrNetwork, ReadNetworkOnly };

// Which version wins when two installations wrote the same saved game from the same starting point.
enum class EConflictResolutionStrategy {
  UseLongestPlaytime,    // the version with the longer played time; on a tie the newer write
  UseMostRecentlySaved,  // the newer write
};

// How the device reaches the network.
enum class ENetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

std::string_view ToString(ESignInStatus status);
std::string_view ToString(ESavedGameRequestStatus status);

// One entry of a leaderboard: the player it belongs to, the score and its place (1 is the best).
struct LeaderboardScore {
  std::string userId;
  std::string userName;
  std::int64_t value = 0;
  int rank = 0;
  bool operator==(const LeaderboardScore&) const = default;
};

// What the service knows of one saved game. An open hands it out; a commit or a read takes it back.
// `version` is the version the open saw, so that a commit can tell that another installation wrote
// in between.
struct SavedGameMetadata {
  std::string filename;
  std::chrono::milliseconds totalTimePlayed{0};
  std::string description;
  std::int64_t lastModifiedUnixMs = 0;
  std::int64_t version = 0;  // 0: nothing written yet
  bool isOpen = false;
};

// The changes a commit makes to a saved game's metadata; an empty field keeps the stored value.
struct SavedGameMetadataUpdate {
  std::optional<std::chrono::milliseconds> playedTime;
  std::optional<std::string> description;
  std::optional<std::vector<std::uint8_t>> coverImagePng;
};

}  // namespace engine
