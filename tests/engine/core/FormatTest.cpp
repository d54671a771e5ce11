/*
 * Compares finished strings against expected text to cover indexed placeholders, numeric formats,
 * padding and escaped braces. A separate test covers a placeholder whose argument is absent.
 */
#include <gtest/gtest.h>

#include "engine/core/Format.h"
#include "engine/core/Log.h"

using engine::Format;

TEST(Format, CompositeItems) {
  struct Case {
    std::string expected, actual;
  } cases[] = {
      {"50%", Format("{0}%", 50)},         {"Level 3 of 7", Format("Level {0} of {1}", 3, 7)},
      {"1.5", Format("{0}", 1.5f)},        {"0.1", Format("{0}", 0.1f)},
      {"2.50", Format("{0:F2}", 2.5)},     {"1,234,567", Format("{0:N0}", 1234567)},
      {"007", Format("{0:D3}", 7)},        {"Joint_03", Format("Joint_{0:00}", 3)},
      {"3.1", Format("{0:0.0}", 3.14159)}, {"  42|", Format("{0,4}|", 42)},
      {"42  |", Format("{0,-4}|", 42)},    {"{0} 1", Format("{{0}} {0}", 1)},
      {"True", Format("{0}", true)},       {"x=ab", Format("x={0}", std::string("ab"))},
      {"2", Format("{0:F0}", 2.5)},  // halves to even
  };
  for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected);
}

TEST(Format, MissingArgumentIsLoggedAndKept) {
  engine::LogCapture log;
  // Index 1 has no argument, so its placeholder stays in the text as written and one error is
  // logged. The capture has to exist before this call to see it.
  EXPECT_EQ(Format("{0} {1}", 5), "5 {1}");
  EXPECT_EQ(log.Count(engine::ELogLevel::Error), 1);
}
