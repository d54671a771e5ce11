/*
 * Checks the conversion between colours and hexadecimal text, and the helpers that change
 * brightness or single channels. The tables run one call over many inputs, and ExpectColor
 * compares the results channel by channel. Text that cannot be read must still give a colour,
 * opaque black, together with one logged error.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "framework/extension/ColorExtension.h"

using engine::Color;
using framework::ColorExtension;

namespace {

// The small tolerance absorbs float rounding in results such as 0.4 + 0.6 * 0.5, which need not
// equal the literal 0.7 bit for bit.
void ExpectColor(Color actual, Color expected) {
  EXPECT_NEAR(actual.r, expected.r, 1e-6f);
  EXPECT_NEAR(actual.g, expected.g, 1e-6f);
  EXPECT_NEAR(actual.b, expected.b, 1e-6f);
  EXPECT_NEAR(actual.a, expected.a, 1e-6f);
}

TEST(ColorExtensionTest, HexWritesRoundedClampedUpperCaseBytes) {
  struct Case {
    Color color;
    bool hashTag;
    std::string expected;
  };
  const Case cases[] = {
      {Color::White(), true, "#FFFFFFFF"},
      {Color::White(), false, "FFFFFFFF"},
      {Color(1, 0, 0, 128 / 255.0f), true, "#FF000080"},
      {Color(0.5f, 2.0f, -1.0f, 0.0f), true, "#80FF0000"},  // 127.5 rounds to even 128
      {Color(10 / 255.0f, 171 / 255.0f, 205 / 255.0f, 1), false, "0AABCDFF"},
  };
  for (const Case& c : cases) EXPECT_EQ(ColorExtension::Hex(c.color, c.hashTag), c.expected);
  EXPECT_EQ(ColorExtension::Hex(Color::Black()), "#000000FF") << "the mark is on by default";
}

TEST(ColorExtensionTest, HexToColorReadsSixOrEightDigits) {
  struct Case {
    const char* text;
    // Counts only when the text has no alpha byte of its own: 51 becomes 51 / 255 = 0.2, while
    // \"#FF000080\" keeps 128 / 255 whatever is passed here.
    int defaultAlpha;
    Color expected;
  };
  const Case cases[] = {
      {"#FF000080", 255, Color(1, 0, 0, 128 / 255.0f)},
      {"#FF000080", 0, Color(1, 0, 0, 128 / 255.0f)},
      {"00FF00", 255, Color(0, 1, 0, 1)},
      {"00FF00", 0, Color(0, 1, 0, 0)},
      {"#0aabcd", 51, Color(10 / 255.0f, 171 / 255.0f, 205 / 255.0f, 0.2f)},
      {"0000FF8", 255, Color(0, 0, 1, 1)},     // seven digits: no alpha byte
      {"0000FF80FF", 255, Color(0, 0, 1, 1)},  // ten digits: no alpha byte either
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ExpectColor(ColorExtension::HexToColor(c.text, static_cast<std::uint8_t>(c.defaultAlpha)), c.expected);
  }
  EXPECT_EQ(ColorExtension::HexToColor(ColorExtension::Hex(Color(1, 0, 0, 128 / 255.0f))),
            Color(1, 0, 0, 128 / 255.0f));
}

TEST(ColorExtensionTest, HexToColorOfABadTextLogsAndGivesBlack) {
  // Covers too few digits, a wrong digit in a colour pair or in the alpha pair, and a second mark,
  // of which only one is taken off.
  for (const char* text : {"", "#", "#FFF", "GG0000", "#12345Z", "FF0000ZZ", "##FF0000"}) {
    engine::LogCapture log;
    ExpectColor(ColorExtension::HexToColor(text, 255), Color(0, 0, 0, 1));
    EXPECT_EQ(log.Count(engine::ELogLevel::Error), 1) << text;
  }
}

TEST(ColorExtensionTest, BrightnessDarkensTowardsBlackAndLightensTowardsWhite) {
  const Color c(0.2f, 0.4f, 0.8f, 0.5f);
  ExpectColor(ColorExtension::WithBrightness(c, 0), c);
  ExpectColor(ColorExtension::WithBrightness(c, -1), Color(0, 0, 0, 0.5f));
  ExpectColor(ColorExtension::WithBrightness(c, 1), Color(1, 1, 1, 0.5f));
  // A negative amount scales the channels by 1 + amount: 0.8 * 0.5 = 0.4. A positive one covers
  // that share of the way to 1: 0.2 + 0.8 * 0.5 = 0.6. Alpha stays as it was.
  ExpectColor(ColorExtension::WithBrightness(c, -0.5f), Color(0.1f, 0.2f, 0.4f, 0.5f));
  ExpectColor(ColorExtension::WithBrightness(c, 0.5f), Color(0.6f, 0.7f, 0.9f, 0.5f));
}

TEST(ColorExtensionTest, ChannelOperations) {
  const Color c(0.2f, 0.4f, 0.8f, 0.5f);
  // 0.0598 + 0.2348 + 0.0912 = 0.3858 for all three channels; the alpha of 0.5 is replaced by 1.
  const float g = 0.299f * 0.2f + 0.587f * 0.4f + 0.114f * 0.8f;
  ExpectColor(ColorExtension::Grayscale(c), Color(g, g, g, 1));
  ExpectColor(ColorExtension::Opaque(c), Color(0.2f, 0.4f, 0.8f, 1));
  ExpectColor(ColorExtension::Invert(c), Color(0.8f, 0.6f, 0.2f, 0.5f));
  ExpectColor(ColorExtension::WithAlpha(c, 0.25f), Color(0.2f, 0.4f, 0.8f, 0.25f));
}

}  // namespace
