/*
 * Checks how the scripted games services choose their answers: which state of network and account
 * counts, when an answer is delivered, and how a conflict is settled. The tests set these
 * conditions by hand and move time on with Update or AnswerNext.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/gamesservices/testing/ScriptedGamesServices.h"

using namespace engine;

// Both opens are asked while online and signed in, yet both fail, because each answer goes by the
// state at its AnswerNext. The network is back before the sign-out, so the second failure can come
// only from the account.
TEST(ScriptedGamesServicesTest, AHeldAnswerSeesTheNetworkAndAccountAsTheyAreWhenItComes) {
  ScriptedGamesServices services;
  services.SignIn();
  services.SetHold(true);
  std::vector<ESavedGameRequestStatus> heard;
  auto note = [&](ESavedGameRequestStatus s, const SavedGameMetadata&) { heard.push_back(s); };
  services.OpenWithAutomaticConflictResolution("a", EDataSource::ReadNetworkOnly,
                                               EConflictResolutionStrategy::UseLongestPlaytime, note);
  services.OpenWithAutomaticConflictResolution("b", EDataSource::ReadNetworkOnly,
                                               EConflictResolutionStrategy::UseLongestPlaytime, note);
  services.Update();
  EXPECT_TRUE(heard.empty()) << "held";
  services.SetReachability(ENetworkReachability::NotReachable);
  ASSERT_TRUE(services.AnswerNext());
  services.SetReachability(ENetworkReachability::ReachableViaLocalAreaNetwork);
  services.SignOut();
  ASSERT_TRUE(services.AnswerNext());
  EXPECT_EQ(heard, (std::vector<ESavedGameRequestStatus>{ESavedGameRequestStatus::TimeoutError,
                                                         ESavedGameRequestStatus::AuthenticationError}));
}

TEST(ScriptedGamesServicesTest, AConflictIsResolvedAtTheNextOpenByTheStrategy) {
  ScriptedGamesServices services;
  services.SignIn();
  services.SetCloud("s", {{1}, std::chrono::seconds(500), "", std::nullopt, 1});
  services.AddConflict("s", {{2}, std::chrono::seconds(800), "", std::nullopt, 1});
  std::optional<SavedGameMetadata> opened;
  services.OpenWithAutomaticConflictResolution(
      "s", EDataSource::ReadNetworkOnly, EConflictResolutionStrategy::UseLongestPlaytime,
      [&](ESavedGameRequestStatus, const SavedGameMetadata& m) { opened = m; });
  // Set after the open was asked, which is still answered at the next Update. The read asked later
  // carries the delay: two Updates pass without it and the third brings it.
  services.SetDelayFrames(2);
  std::vector<std::uint8_t> read;
  services.Update();
  ASSERT_TRUE(opened);
  EXPECT_EQ(opened->totalTimePlayed, std::chrono::seconds(800));
  services.ReadBinaryData(*opened, [&](ESavedGameRequestStatus, const std::vector<std::uint8_t>& d) { read = d; });
  services.Update();
  services.Update();
  EXPECT_TRUE(read.empty()) << "two frames of delay";
  services.Update();
  EXPECT_EQ(read, (std::vector<std::uint8_t>{2}));
}
