/*
 * Checks the font asset format from both ends: a baked font is saved, read back and compared, and
 * damaged copies of the same bytes must be refused with a reason. The font is baked once and
 * shared, while files go into a temporary directory that is made and removed around each test.
 * SdfFont::Read reports failure through an empty result and an error text; LoadOrBake turns the
 * same failure into a warning and a freshly baked font.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/SdfFont.h"

namespace {

using namespace engine;

using Bytes = std::vector<char>;

class SdfFontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run side by side from removing each other's files.
    _dir = std::filesystem::temp_directory_path() / ("hn-sdffont-" + std::to_string(getpid()));
    std::filesystem::create_directories(_dir);
  }
  void TearDown() override { std::filesystem::remove_all(_dir); }

  // One bake for the whole suite: it is the slow part.
  static const std::shared_ptr<SdfFont>& Baked() {
    // Made on the first call and kept for the rest of the process. Tests should only read from it,
    // since a change would carry over into the tests that run later.
    static const std::shared_ptr<SdfFont> font = SdfFont::BakeDefault();
    return font;
  }
  std::filesystem::path Write(const std::string& name, const Bytes& bytes) const {
    std::filesystem::path path = _dir / name;
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete when the path is returned.
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  static Bytes ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened yields an empty vector here, not an error.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  World _world;
  std::filesystem::path _dir;
};

TEST_F(SdfFontTest, ASavedFontReadsBackAsTheBakedOne) {
  const auto& baked = Baked();
  ASSERT_TRUE(baked);
  std::string error;
  const std::filesystem::path path = _dir / "round.sdf";
  ASSERT_TRUE(baked->Save(path, error)) << error;
  auto read = SdfFont::Read(path, error);
  ASSERT_TRUE(read) << error;

  EXPECT_EQ(read->LineHeight(48), baked->LineHeight(48));
  EXPECT_EQ(read->Ascent(48), baked->Ascent(48));
  EXPECT_EQ(read->Descent(48), baked->Descent(48));
  std::vector<char32_t> codes;
  for (char32_t c = 32; c < 256; ++c) codes.push_back(c);
  codes.insert(codes.end(), {0x2014, 0x20AC, 0xFFFD, 0x4E2D});  // the last is missing: the replacement
  for (char32_t c : codes) {
    const SdfFont::Glyph &a = baked->Find(c), &b = read->Find(c);
    // Exact comparison is intended: the floats must come back bit for bit, not rounded as through
    // text.
    EXPECT_TRUE(a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1 && a.u0 == b.u0 && a.v0 == b.v0 &&
                a.u1 == b.u1 && a.v1 == b.v1 && a.advance == b.advance)
        << "U+" << std::hex << static_cast<unsigned>(c);
  }
  // Guards the loop below, which would also pass if both fonts had no kerning at all.
  EXPECT_NE(baked->Kerning(U'A', U'V'), 0.0f);
  for (auto [l, r] : {std::pair{U'A', U'V'}, {U'T', U'o'}, {U'a', U'b'}})
    EXPECT_EQ(read->Kerning(l, r), baked->Kerning(l, r));

  ASSERT_TRUE(read->Atlas());
  EXPECT_EQ(read->Atlas()->Format(), ETextureFormat::Alpha8);
  EXPECT_EQ(read->Atlas()->Width(), baked->Atlas()->Width());
  EXPECT_EQ(read->Atlas()->Height(), baked->Atlas()->Height());
  EXPECT_TRUE(read->Atlas()->RawAlpha() == baked->Atlas()->RawAlpha());
  // The same font gives the same bytes: the asset tool's output is stable.
  ASSERT_TRUE(read->Save(_dir / "again.sdf", error)) << error;
  EXPECT_TRUE(ReadAll(path) == ReadAll(_dir / "again.sdf"));
}

TEST_F(SdfFontTest, TheGameReadsItsFontAsset) {
  std::string error;
  auto font = SdfFont::Read(Assets::Root() / SdfFont::ASSET, error);
  ASSERT_TRUE(font) << error;
  // Also shows that both letters are really in the asset: if both fell back to the replacement
  // glyph, their advances would be equal.
  EXPECT_GT(font->Find(U'W').advance, font->Find(U'i').advance);
}

TEST_F(SdfFontTest, ABrokenAssetIsRefusedWithItsReasonAndTheFaceIsBakedInstead) {
  std::string error;
  ASSERT_TRUE(Baked() && Baked()->Save(_dir / "good.sdf", error)) << error;
  const Bytes good = ReadAll(_dir / "good.sdf");
  // Keeps the fixed offsets used below, in the header and 100 bytes before the end, inside the
  // data.
  ASSERT_GT(good.size(), 1000u);
  // Leaves the stored checksum as it was. The version case still expects "version 9", so the
  // version has to be checked before the checksum.
  auto patched = [&](std::size_t at, char value) {
    Bytes b = good;
    b[at] = value;
    return b;
  };
  // A header field changed and the checksum made to match, as a faulty writer would leave it: the
  // values themselves must give the damage away. The header: magic, version, base size, padding,
  // ascent (at 20), descent, line height, atlas width, height (at 36), glyph count (at 40), ...
  auto rewritten = [&](std::size_t at, std::uint32_t value) {
    Bytes b = good;
    for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
    // The checksum is 32-bit FNV-1a over everything but the last four bytes, which hold the result
    // with the low byte first. It must stay in step with the one in SdfFont, or the rewritten
    // cases would stop at the checksum and never reach the value checks.
    std::uint32_t h = 2166136261u;
    for (std::size_t i = 0; i + 4 < b.size(); ++i) h = (h ^ static_cast<unsigned char>(b[i])) * 16777619u;
    for (int i = 0; i < 4; ++i) b[b.size() - 4 + static_cast<std::size_t>(i)] = static_cast<char>(h >> (8 * i));
    return b;
  };
  auto word = [&](std::size_t at) {
    std::uint32_t v = 0;
    // The cast to unsigned char matters: a negative char would be sign-extended and set all the
    // higher bytes of the word.
    for (int i = 0; i < 4; ++i)
      v |= static_cast<std::uint32_t>(static_cast<unsigned char>(good[at + static_cast<std::size_t>(i)])) << (8 * i);
    return v;
  };
  struct Case {
    const char* name;
    Bytes bytes;
    const char* reason;
  };
  // The header floats are edited as bits: flipping the top bit changes the sign, and adding or
  // subtracting 0x00800000 moves the exponent by one, which doubles or halves the value.
  // 0x7FC00000 is a NaN. The atlas height is a plain integer, so 512 / 2 gives the 256 in the
  // message. The flip at byte 21 alters low bits of the ascent, too little to look wrong, so the
  // checksum has to catch it.
  const Case cases[] = {
      {"empty", {}, "not a font asset"},
      {"other", Bytes(4096, 'x'), "not a font asset"},
      {"version", patched(8, 9), "version 9"},
      {"truncated", Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2)), "truncated"},
      {"flipped", patched(good.size() - 100, static_cast<char>(good[good.size() - 100] ^ 0x40)), "checksum 0x"},
      {"header flipped", patched(21, static_cast<char>(good[21] ^ 0x01)), "checksum 0x"},
      {"ascent sign", rewritten(20, word(20) ^ 0x80000000u), "ascent -"},
      {"descent halved", rewritten(24, word(24) - 0x00800000u), "descent -4."},
      {"ascent not a number", rewritten(20, 0x7FC00000u), "ascent nan"},
      {"line height doubled", rewritten(28, word(28) + 0x00800000u), "line height 95.9"},
      {"atlas height", rewritten(36, word(36) / 2), "x 256"},
      {"glyph count", rewritten(40, 0xFFFFFFFFu), "4294967295 glyphs"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path path = Write(c.name, c.bytes);
    EXPECT_FALSE(SdfFont::Read(path, error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_NE(error.find(path.string()), std::string::npos) << error;

    // Starts after the direct Read, so it captures what LoadOrBake logs for this case alone.
    LogCapture log;
    auto font = SdfFont::LoadOrBake(path);
    ASSERT_TRUE(font);
    // The replacement must be the baked face and not a partly read one.
    EXPECT_EQ(font->Find(U'A').advance, Baked()->Find(U'A').advance);
    EXPECT_TRUE(log.Contains(ELogLevel::Warning, path.string()));
  }
  LogCapture log;
  EXPECT_TRUE(SdfFont::LoadOrBake(_dir / "missing.sdf"));
  EXPECT_TRUE(log.Contains(ELogLevel::Warning, "cannot be opened"));
}

}  // namespace
