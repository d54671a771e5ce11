/*
 * Checks how the local ads' creatives are read from a JSON file, dealt out to picture numbers and
 * painted. Load turns a file into a list, ForPicture picks an entry and a palette from that list,
 * and Paint makes pixels of the result. Unusable files are covered as well: they must leave one
 * logged error and a single plain creative, so that the later steps still have something to work
 * on.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/ads/LocalAdCreative.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"

using namespace engine;

namespace {

// A creatives file of its own for each case, removed after it.
class CreativesFile {
 public:
  // The name joins the run's seed and the running test's name, so two objects alive in one test
  // would share a file. The stream is a temporary that closes at the end of its statement, which
  // puts the text on disk before a test loads it.
  explicit CreativesFile(const std::string& text) {
    _path = std::filesystem::temp_directory_path() /
            ("hn-creatives-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".json");
    std::ofstream(_path, std::ios::binary) << text;
  }
  // Removing a file that is already gone is no error here, which the "missing" case below relies
  // on.
  ~CreativesFile() { std::filesystem::remove(_path); }
  const std::filesystem::path& Path() const { return _path; }

 private:
  std::filesystem::path _path;
};

// Two entries are enough to show both the order of the advertisers and the change of palette after
// a full round.
const char* const TWO = R"({"creatives": [
  {"advertiser": "Acme Soap", "slogan": "Clean at last", "action": "BUY", "product": "Bottle", "accent": "#112233"},
  {"advertiser": "Zed Hats", "slogan": "Tall ones", "action": "TRY", "product": "Hat", "accent": "#aabbcc"}]})";

// A damaged file: the JSON reader would stop at the NUL.
const char NUL_INSIDE[] = "{\"creatives\": [\0]}";

}  // namespace

TEST(LocalAdCreativeTest, TheGamesFileGivesItsAdvertisersInOrderEachAtThePalettesInTurn) {
  LogCapture log;
  const std::vector<LocalAdCreative> shipped = LocalAdCreative::Load(Assets::Root() / LocalAdCreative::FILE);
  EXPECT_TRUE(log.Empty());
  ASSERT_EQ(shipped.size(), static_cast<std::size_t>(LocalAdCreative::PRODUCT_COUNT));
  EXPECT_EQ(shipped[0].advertiser, "Dusty Pete's Sarsaparilla");
  EXPECT_EQ(shipped[0].product, LocalAdCreative::EProduct::Bottle);
  EXPECT_EQ(shipped[7].product, LocalAdCreative::EProduct::Harmonica);

  CreativesFile file(TWO);
  const std::vector<LocalAdCreative> two = LocalAdCreative::Load(file.Path());
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[1].advertiser, "Zed Hats");
  EXPECT_EQ(two[1].slogan, "Tall ones");
  EXPECT_EQ(two[1].action, "TRY");
  EXPECT_EQ(two[0].accent, Color::FromRgb(0x112233));
  EXPECT_EQ(two[1].accent, Color::FromRgb(0xAABBCC));
  struct Case {
    std::uint32_t picture;
    const char* advertiser;
    int palette;
  };
  // The cases fit creative n % 2 and palette (n / 2) % 3. Picture 5 gives entry 1 at palette 2,
  // and picture 6 is back at entry 0 with palette 0.
  for (const Case& c : {Case{0, "Acme Soap", 0}, Case{1, "Zed Hats", 0}, Case{2, "Acme Soap", 1},
                        Case{5, "Zed Hats", 2}, Case{6, "Acme Soap", 0}}) {
    LocalAdCreative creative = LocalAdCreative::ForPicture(c.picture, two);
    EXPECT_EQ(creative.advertiser, c.advertiser) << c.picture;
    EXPECT_EQ(creative.palette, c.palette) << c.picture;
  }
}

TEST(LocalAdCreativeTest, AMissingOrDamagedFileIsOneErrorNamingItAndAPlainAd) {
  struct Case {
    const char* what;
    std::optional<std::string> text;  // none: no file
    const char* reason;
  };
  // The text with the NUL is built with its length, because a string made from the bare pointer
  // would end at that byte; sizeof also counts the closing zero, hence the minus one. The reasons
  // are the middle part of the logged line, between the path and "; the ads are plain".
  const std::vector<Case> cases{
      {"missing", std::nullopt, "cannot be opened"},
      {"not JSON", R"({"creatives": [)", "not JSON"},
      {"NUL inside", std::string(NUL_INSIDE, sizeof NUL_INSIDE - 1), "not JSON"},
      {"no list", R"({"ads": []})", "no list of creatives"},
      {"empty list", R"({"creatives": []})", "no list of creatives"},
      {"no slogan", R"({"creatives": [{"advertiser": "A", "action": "B", "product": "Can", "accent": "#000000"}]})",
       "creative 0 has no text \"slogan\""},
      {"unknown product",
       R"({"creatives": [{"advertiser": "A", "slogan": "S", "action": "B", "product": "Pony", "accent": "#000000"}]})",
       "creative 0 has no product the posters can paint (\"Pony\")"},
      {"bad colour",
       R"({"creatives": [{"advertiser": "A", "slogan": "S", "action": "B", "product": "Can", "accent": "red"}]})",
       "creative 0 has no accent colour \"#RRGGBB\""},
  };
  for (const Case& c : cases) {
    CreativesFile file(c.text.value_or(""));
    std::filesystem::path path = file.Path();
    // The object has just created an empty file, which would be the "not JSON" kind of damage; it
    // is removed so that the path names nothing.
    if (!c.text) std::filesystem::remove(path);
    LogCapture log;
    const std::vector<LocalAdCreative> loaded = LocalAdCreative::Load(path);
    // Comparing the whole list of errors also proves that there is exactly one, even where a file
    // lacks more than one thing.
    EXPECT_EQ(log.Lines(ELogLevel::Error), (std::vector<std::string>{"local ad creatives " + path.string() + ": " +
                                                                     c.reason + "; the ads are plain"}))
        << c.what;
    ASSERT_EQ(loaded.size(), 1u) << c.what;
    EXPECT_EQ(loaded[0].product, LocalAdCreative::EProduct::Plain) << c.what;
    EXPECT_EQ(loaded[0].advertiser, LocalAdCreative::Plain().advertiser) << c.what;
  }
}

TEST(LocalAdCreativeTest, ThePlainAdPaintsItsColourInAFrame) {
  const LocalAdCreative plain = LocalAdCreative::ForPicture(4, {LocalAdCreative::Plain()});
  const std::vector<Color32> picture = LocalAdCreative::Paint(4, plain, 40, 30);
  ASSERT_EQ(picture.size(), 40u * 30u);
  // Numbers 4 and 9 are painted from the same creative, so a difference could come only from the
  // number given to Paint.
  EXPECT_EQ(picture, LocalAdCreative::Paint(9, plain, 40, 30)) << "no scenery: the same at every number";
  // Row 15, column 20 of a picture 40 wide is index 620, the centre; index 0 is a corner and so
  // belongs to the frame.
  const Color32 middle = picture[15 * 40 + 20];
  EXPECT_NE(middle, picture[0]) << "the frame";
  EXPECT_GT(middle.b, middle.r) << "the accent's grey-blue";
}
