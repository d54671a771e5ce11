#pragma once
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/gamesservices/GamesServicesTypes.h"

namespace engine {

class SceneObject;
class ScrollRect;

// The leaderboard screen of the local games services, drawn on a canvas of its own over every
// screen of the game (sort order SORT_ORDER) and kept across scene loads: the board's title, one
// row per entry (rank, name, score) in a list that scrolls, the player's own row highlighted and
// scrolled into view, and a close button. A backdrop under it covers the whole screen and takes
// every touch, so nothing reaches the game while it is open (EventSystem::IsPointerOverUI answers
// true for every finger). A world without an event system gets one with the screen, gone with it.
//
// Showing it again replaces what it shows. Dropping the screen closes it. Main thread only.
class LeaderboardScreen {
 public:
  static constexpr int SORT_ORDER = 30000;
  static constexpr const char* OBJECT_NAME = "LeaderboardScreen";
  static constexpr float ROW_HEIGHT = 132.0f;

  LeaderboardScreen() = default;
  LeaderboardScreen(const LeaderboardScreen&) = delete;
  LeaderboardScreen& operator=(const LeaderboardScreen&) = delete;
  ~LeaderboardScreen();

  // Shows `page` of the board `boardId` (ranked entries, best first; it is shown in rank order),
  // with the row of `playerId` highlighted.
  void Show(const std::string& boardId, std::vector<LeaderboardScore> page, const std::string& playerId);
  void Close();
  bool IsOpen() const;

  // The screen's root (its canvas), or nullptr when closed.
  SceneObject* Root() const;
  ScrollRect* List() const;
  // The row of entry `index` of the shown page (in rank order), or nullptr.
  SceneObject* Row(int index) const;
  // The index of the highlighted row, -1 when the player is not on the page.
  int HighlightedRow() const { return _highlighted; }

  // The text form of a score: digits in groups of three ("12,345", "-7").
  static std::string FormatScore(std::int64_t score);

 private:
  Ref<SceneObject> _root;
  Ref<ScrollRect> _list;
  Ref<SceneObject> _content;
  int _highlighted = -1;
};

}  // namespace engine
