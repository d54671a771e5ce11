/*
 * Drives the leaderboard screen as a player would: the fixture signs in to the local client,
 * reports a score, opens the screen and touches it, and the tests check rows, scrolling, input and
 * teardown. The client answers later than it is asked, so steps are separated by a frame helper
 * that waits for the client's work and then steps the player loop. Touches are only queued, and
 * take effect in the next step. One test shows a screen directly without a client, and another
 * draws offscreen and reads pixels back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/PlayerLoop.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/gamesservices/GamesServices.h"
#include "engine/gamesservices/LeaderboardScreen.h"
#include "engine/gamesservices/LocalGamesDatabase.h"
#include "engine/gamesservices/LocalGamesServices.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/ScreenCapture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTypes.h"
#include "tests/engine/gamesservices/GamesServicesTestSupport.h"
#include "tests/support/DriverLeakSuppressions.h"

using namespace engine;

namespace {

// The offscreen test gives its window this same size, so that screen positions serve as pixel
// coordinates there.
constexpr int W = 540, H = 960;

// The local games services over a fresh database in a world with the game's own screen under the
// leaderboard: a full-screen button of the game (sort order 10) that counts its clicks.
class LeaderboardScreenTest : public ::testing::Test {
 protected:
  LeaderboardScreenTest() {
    // The old settings are saved before they are replaced, and the new path is in place before a
    // test first asks for the client, so that the client opens this test's database.
    _kept = GamesServices::Settings();
    GamesServices::SetSettings({_folder.Path() / "games.db", false});
    _world.emplace();
    RegisterUiTypes();
    Screen::SetSize(W, H);
    Screen::SetDpi(160);
    SceneManager::CreateScene("Game");
  }
  ~LeaderboardScreenTest() override {
    // The world goes first, while the test's settings still hold. The folder is a member, so it is
    // removed only after this body has run and outlives the world.
    _world.reset();
    GamesServices::SetSettings(_kept);
  }

  // The game's screen; with `withEvents` false the world has no event system of its own.
  void MakeGameScreen(bool withEvents = true) {
    auto* canvas = SceneObject::Create("GameCanvas");
    canvas->AddComponent<Canvas>()->SetSortOrder(10);
    auto* o = SceneObject::Create("GameButton", &canvas->GetTransform());
    auto* rt = o->AddComponent<RectTransform>();
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({1, 1});
    o->AddComponent<Image>();
    o->AddComponent<Button>()->OnClick().Add([this] { ++gameClicks; });
    if (withEvents) SceneObject::Create("EventSystem")->AddComponent<EventSystem>();
  }

  // Signs in, puts the player's `score` on the board "" and opens its screen.
  LeaderboardScreen& Open(std::int64_t score) {
    // The order matters: a frame after each request lets its answer arrive before the next one, so
    // that the score is reported by a signed-in player and is stored before the board is shown.
    IGamesServices& client = GamesServices::Client();
    client.Authenticate({});
    Frame();
    client.ReportScore(score, "", {});
    Frame();
    EXPECT_TRUE(client.ShowLeaderboardUI(""));
    Frame();
    LeaderboardScreen& screen = Local().Screen();
    EXPECT_TRUE(screen.IsOpen());
    Frame();
    return screen;
  }
  // The cast throws if another kind of client is set, so the helpers built on this work only while
  // the local client is in place.
  static LocalGamesServices& Local() { return dynamic_cast<LocalGamesServices&>(GamesServices::Client()); }

  // Pointer id 0 is the one that the tests ask EventSystem about.
  static void Touch(EPointerAction action, Vector2 p) { Input::QueueEvent({EPointerSource::Touch, 0, action, p}); }
  // A frame after the local client's work asked so far has ended.
  static void Frame() {
    // Waiting comes before the step so that answers already worked out are delivered in this
    // frame.
    Local().WaitIdle();
    PlayerLoop::Step(1.0f / 60.0f);
  }
  // Press and release go into separate frames, so that the UI sees the pointer held down before it
  // is let go.
  static void Tap(Vector2 p) {
    Touch(EPointerAction::Down, p);
    Frame();
    Touch(EPointerAction::Up, p);
    Frame();
  }
  static Vector2 CentreOf(const SceneObject& o) { return o.GetComponent<RectTransform>()->GetScreenRect().Center(); }
  static SceneObject& At(const LeaderboardScreen& screen, const char* path) {
    Transform* t = screen.Root()->GetTransform().Find(path);
    EXPECT_NE(t, nullptr) << path;
    return t->GetSceneObject();
  }
  // The row must exist: Row gives null past the last one, and the result is used unchecked.
  static std::string RowText(const LeaderboardScreen& screen, int row, const char* part) {
    return screen.Row(row)
        ->GetTransform()
        .Find(std::string("Face/") + part)
        ->GetSceneObject()
        .GetComponent<Text>()
        ->GetText();
  }

  int gameClicks = 0;

 private:
  services_test::TempFolder _folder;
  GamesServicesSettings _kept;
  std::optional<World> _world;
};

TEST_F(LeaderboardScreenTest, ThePageIsShownInRankOrderOverTheGameWithThePlayersRowHighlightedAndInView) {
  MakeGameScreen();
  LeaderboardScreen& screen = Open(1);  // last of the seeded board: far below the first rows
  EXPECT_GT(screen.Root()->GetComponent<Canvas>()->GetSortOrder(), 10);
  EXPECT_EQ(screen.Root()->GetScene(), &SceneManager::KeepAliveScene()) << "kept across scene loads";

  // The player's own score adds one row to the seeded ones.
  const int rows = LocalGamesDatabase::SEEDED_PLAYERS + 1;
  ASSERT_NE(screen.Row(rows - 1), nullptr);
  EXPECT_EQ(screen.Row(rows), nullptr);
  // Rows count from 0 and ranks from 1, so row 0 reads "#1" and the last row reads "#" and the
  // number of rows.
  for (int i = 0; i < rows; ++i) EXPECT_EQ(RowText(screen, i, "Rank"), "#" + std::to_string(i + 1));
  ASSERT_EQ(screen.HighlightedRow(), rows - 1);
  EXPECT_EQ(RowText(screen, rows - 1, "Name"), Local().UserName() + "  (YOU)");
  EXPECT_EQ(RowText(screen, rows - 1, "Score"), "1");
  // The highlight is compared with the other rows instead of a fixed colour, so the palette can
  // change without touching this test.
  const Color own =
      screen.Row(rows - 1)->GetTransform().Find("Face")->GetSceneObject().GetComponent<Image>()->GetColor();
  for (int i = 0; i < rows - 1; ++i)
    EXPECT_NE(screen.Row(i)->GetTransform().Find("Face")->GetSceneObject().GetComponent<Image>()->GetColor(), own);

  // Scrolled so that the player's row is inside the list, which cannot show every row at once.
  const Rect list = screen.List()->GetComponent<RectTransform>()->GetScreenRect();
  const Rect first = screen.Row(0)->GetComponent<RectTransform>()->GetScreenRect();
  const Rect mine = screen.Row(rows - 1)->GetComponent<RectTransform>()->GetScreenRect();
  // One pixel of slack at either edge absorbs rounding in the layout.
  EXPECT_GE(mine.y, list.y - 1);
  EXPECT_LE(mine.y + mine.height, list.y + list.height + 1);
  // Screen y grows upwards, so a top edge greater than the list's top edge means that the first
  // row reaches out above it.
  EXPECT_GT(first.y + first.height, list.y + list.height) << "the top of the board is scrolled out";
}

TEST_F(LeaderboardScreenTest, ItsTouchesNeverReachTheGameAndClosingGivesThemBack) {
  MakeGameScreen();
  LeaderboardScreen& screen = Open(500);
  // The backdrop's corners beside the sheet, the title, a row, the sheet beside the close button: all
  // the screen's.
  const Vector2 places[] = {
      {5, 5}, {W - 5.0f, H - 5.0f}, {W / 2.0f, H - 60.0f}, CentreOf(*screen.Row(screen.HighlightedRow())), {60, 90}};
  // The game's button fills the screen, so a tap let through at any of these places would raise
  // gameClicks. With W = 540 and H = 960 the third place is (270, 900), near the top.
  for (Vector2 p : places) {
    Touch(EPointerAction::Down, p);
    Frame();
    EXPECT_TRUE(EventSystem::IsPointerOverUI(0)) << p.x << "," << p.y;
    Touch(EPointerAction::Up, p);
    Frame();
  }
  EXPECT_EQ(gameClicks, 0);
  EXPECT_TRUE(screen.IsOpen());

  Tap(CentreOf(At(screen, "SafeArea/Sheet/CloseButton")));
  EXPECT_FALSE(screen.IsOpen());
  EXPECT_EQ(gameClicks, 0) << "the closing tap is the screen's too";
  // IsOpen is already false here; one more frame passes before the game is touched again.
  Frame();
  Tap({W / 2.0f, H / 2.0f});
  EXPECT_EQ(gameClicks, 1);
}

TEST_F(LeaderboardScreenTest, ADragOnTheRowsScrollsTheListAndClicksNothing) {
  MakeGameScreen();
  LeaderboardScreen& screen = Open(1);
  RectTransform* content = screen.List()->GetContent();
  const float before = content->GetAnchoredPosition().y;
  // The list must start scrolled down, or dragging towards the top of the board would have nowhere
  // to go.
  ASSERT_GT(before, 0.0f) << "scrolled down to the player's row";
  // Drag the rows down (towards the top of the board) by 300 pixels.
  Vector2 p = CentreOf(*screen.Row(screen.HighlightedRow()));
  Touch(EPointerAction::Down, p);
  Frame();
  for (int i = 0; i < 10; ++i) {
    // Ten moves of 30 pixels make the 300; a smaller y is lower on the screen.
    p.y -= 30;
    Touch(EPointerAction::Move, p);
    Frame();
  }
  Touch(EPointerAction::Up, p);
  Frame();
  // Only 200 of the 300 pixels are required, which leaves slack between the finger's travel and
  // the content's.
  EXPECT_LT(content->GetAnchoredPosition().y, before - 200.0f);
  EXPECT_EQ(gameClicks, 0);
  EXPECT_TRUE(screen.IsOpen());
}

TEST_F(LeaderboardScreenTest, AWorldWithoutAnEventSystemGetsOneWithTheScreenAndLosesItWithIt) {
  // MakeGameScreen is not called, so the world has no event system, and the closing tap below
  // works only through the one on the screen's root.
  LeaderboardScreen& screen = Open(500);
  ASSERT_NE(screen.Root()->GetComponent<EventSystem>(), nullptr);
  Tap(CentreOf(At(screen, "SafeArea/Sheet/CloseButton")));
  EXPECT_FALSE(screen.IsOpen());
  Frame();
  EXPECT_EQ(EventSystem::Current(), nullptr);
}

TEST_F(LeaderboardScreenTest, ShowingAgainReplacesTheScreenAndAReplacedClientClosesIt) {
  MakeGameScreen();
  Open(500);
  ASSERT_TRUE(GamesServices::Client().ShowLeaderboardUI(""));
  Frame();
  int screens = 0;
  // Roots are counted by name, so a first screen left behind by the second call would make this 2.
  for (const auto& root : SceneManager::KeepAliveScene().Roots())
    if (root->GetName() == LeaderboardScreen::OBJECT_NAME) ++screens;
  EXPECT_EQ(screens, 1);

  SceneObject* root = Local().Screen().Root();
  ASSERT_NE(root, nullptr);
  // The raw pointer cannot be used once the object is destroyed, whereas the Ref then reads as
  // null. No frame is stepped before the check, so the screen has to go within SetClient itself.
  Ref<SceneObject> kept(root);
  GamesServices::SetClient(nullptr);  // the old client goes, with its screen
  EXPECT_EQ(kept.Get(), nullptr);
}

TEST(LeaderboardScreenTexts, AnEmptyPageSaysSoAndScoresAreGroupedByThousands) {
  World world;
  SceneManager::CreateScene("Game");
  LeaderboardScreen screen;
  screen.Show("weekly", {}, "me");
  EXPECT_EQ(screen.Row(0), nullptr);
  // With no rows there is nothing to highlight, which is reported as -1.
  EXPECT_EQ(screen.HighlightedRow(), -1);
  EXPECT_EQ(
      screen.Root()->GetTransform().Find("SafeArea/Sheet/List/Empty")->GetSceneObject().GetComponent<Text>()->GetText(),
      "NO SCORES YET");
  EXPECT_EQ(screen.Root()
                ->GetTransform()
                .Find("SafeArea/Sheet/Header/Board")
                ->GetSceneObject()
                .GetComponent<Text>()
                ->GetText(),
            "weekly");
  struct Case {
    std::int64_t score;
    // Commas are placed from the right and the sign is not counted as a digit: -1234 becomes
    // "-1,234", while -999 has three digits and gets no comma.
    const char* text;
  } cases[] = {{0, "0"}, {999, "999"}, {1000, "1,000"}, {1234567, "1,234,567"}, {-1234, "-1,234"}, {-999, "-999"}};
  for (const Case& c : cases) EXPECT_EQ(LeaderboardScreen::FormatScore(c.score), c.text);
  screen.Close();
  EXPECT_FALSE(screen.IsOpen());
}

// Drawn offscreen: the player's row is amber over the dark sheet. With HN_SCREENSHOT set, the frame
// is also written to that file (the picture in the docs).
TEST_F(LeaderboardScreenTest, DrawnThePlayersRowStandsOut) {
  RegisterRenderTypes();
  GraphicsSettings settings;
  settings.mode = EGraphicsMode::Offscreen;
  settings.window.width = W;
  settings.window.height = H;
  settings.window.msaaSamples = 4;
  // A machine without a usable graphics context skips the test instead of failing it.
  if (!Graphics::Start(settings)) GTEST_SKIP() << "no OpenGL ES 3 context: " << Graphics::LastError();
  // Set again once graphics have started, so that the layout is measured in the window's own W by
  // H pixels.
  Screen::SetSize(W, H);
  auto* camera = SceneObject::Create("Camera")->AddComponent<Camera>();
  camera->SetClearFlags(ECameraClearFlags::SolidColor);
  camera->SetBackgroundColor(Color(0.91f, 0.62f, 0.36f, 1));
  SceneObject::Create("EventSystem")->AddComponent<EventSystem>();
  LeaderboardScreen& screen = Open(640);
  const char* shot = std::getenv("HN_SCREENSHOT");
  // The capture is asked for before the frame, so that the frame drawn next is the one written.
  if (shot) ScreenCapture::CaptureScreenshot(shot);
  Frame();
  const Vector2 row = CentreOf(*screen.Row(screen.HighlightedRow()));
  const Rect sheet = At(screen, "SafeArea/Sheet").GetComponent<RectTransform>()->GetScreenRect();
  Color32 own, other;
  auto& device = Graphics::Device();
  device.SetRenderTarget(0);
  // Between the rank and the name, where no text is drawn.
  device.ReadPixels(static_cast<int>(sheet.x + 96), static_cast<int>(row.y), 1, 1, &own);
  // Row 0 is compared unless it is the player's own, in which case row 1 is.
  const Vector2 otherRow = CentreOf(*screen.Row(screen.HighlightedRow() == 0 ? 1 : 0));
  device.ReadPixels(static_cast<int>(sheet.x + 96), static_cast<int>(otherRow.y), 1, 1, &other);
  // Wide bounds, not exact values, are enough to tell amber, strong in red and green and weak in
  // blue, from the dark sheet.
  EXPECT_GT(own.r, 200);
  EXPECT_GT(own.g, 140);
  EXPECT_LT(own.b, 110);
  // The camera's background has a red of about 232 (0.91 times 255), so a dark pixel here also
  // shows that the sheet was drawn over it.
  EXPECT_LT(other.r, 60);
}

}  // namespace
