/*
 * Checks a set of independent helpers: angle normalising, scaling to fit, rotation about a pivot,
 * MD5 hashing and the search for reflected types. The numeric tests compare against values worked
 * out by hand, mostly from tables. The type search needs its small class family registered first,
 * since it answers from the registry and in the order of registration.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/TypeInfo.h"
#include "framework/general/Helper.h"

using engine::Vector3;
using framework::Helper;

namespace {

// One row of the angle table, in degrees.
struct AngleCase {
  float angle;
  bool forcePositive;
  float expected;
};

TEST(HelperTest, NormalizeAngleKeepsTheEndsAndForcesPositiveOnRequest) {
  // Whole turns are removed until the angle lies between -180 and 180, both ends kept: 190 - 360 =
  // -170, while 540 stops at 180 and -540 at -180. Forcing positive then adds 360 to a negative
  // result, so -10 becomes 350 and -180 becomes 180.
  const AngleCase cases[] = {
      {190, false, -170},      {-190, false, 170},        {540, false, 180}, {-540, false, -180},
      {-540, true, 180},       {725, false, 5},           {-10, false, -10}, {-10, true, 350},
      {360, false, 0},         {-180, false, -180},       {-180, true, 180}, {180, true, 180},
      {180, false, 180},       {-0.5f, true, 359.5f},     {0, true, 0},      {-360, true, 0},
      {179.5f, false, 179.5f}, {-720.25f, false, -0.25f},
  };
  for (const AngleCase& c : cases) {
    EXPECT_FLOAT_EQ(Helper::NormalizeAngle(c.angle, c.forcePositive), c.expected)
        << c.angle << (c.forcePositive ? " forced positive" : "");
  }
}

TEST(HelperTest, NormalizeAngleOfAVectorWorksPerAxis) {
  EXPECT_EQ(Helper::NormalizeAngle(Vector3{190, -540, 725}), (Vector3{-170, -180, 5}));
  EXPECT_EQ(Helper::NormalizeAngle(Vector3{-10, -180, 360}, true), (Vector3{350, 180, 0}));
}

TEST(HelperTest, ScaleToFitSizeTakesTheTighterBoundAndLeavesNonPositiveBoundsFree) {
  struct Case {
    float width, height, boundWidth, boundHeight, expected;
  };
  // The smaller of the two quotients wins: a 100 x 50 item in 400 x 100 gives min(4, 2) = 2. A
  // bound of zero or less is left out, and with both left out the result is the largest finite
  // float.
  const Case cases[] = {
      {100, 50, 200, 200, 2.0f}, {100, 50, 0, 25, 0.5f},         {100, 50, 50, -1, 0.5f},
      {100, 50, 400, 100, 2.0f}, {100, 50, 0, 0, 3.4028235e38f}, {100, 50, -5, -5, 3.4028235e38f},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(Helper::ScaleToFitSize(c.width, c.height, c.boundWidth, c.boundHeight), c.expected)
        << c.boundWidth << " x " << c.boundHeight;
  }
}

// Rotations go through rounded trigonometry, so components are compared with a small tolerance.
void ExpectNear(Vector3 actual, Vector3 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-5f);
  EXPECT_NEAR(actual.y, expected.y, 1e-5f);
  EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

TEST(HelperTest, RotatePointAroundPivotTurnsTheOffsetFromThePivot) {
  const Vector3 pivot{1, 2, 3};
  // The offset from the pivot is {2, 0, 0}; half a turn about y makes it {-2, 0, 0}, and adding
  // the pivot gives {-1, 2, 3}.
  ExpectNear(Helper::RotatePointAroundPivot(Vector3{3, 2, 3}, pivot, Vector3{0, 180, 0}), Vector3{-1, 2, 3});
  ExpectNear(Helper::RotatePointAroundPivot(Vector3{1, 5, 3}, pivot, Vector3{180, 0, 0}), Vector3{1, -1, 3});
  ExpectNear(Helper::RotatePointAroundPivot(pivot, pivot, Vector3{30, 60, 90}), pivot);
  // The Euler form applies z, then x, then y: z by 180 takes +x to -x, then y by 180 takes it back.
  ExpectNear(Helper::RotatePointAroundPivot(Vector3{2, 2, 3}, pivot, Vector3{0, 180, 180}), Vector3{2, 2, 3});
  const Vector3 angles{20, -35, 70};
  // The Euler and quaternion overloads must agree on a rotation that mixes all three axes.
  ExpectNear(Helper::RotatePointAroundPivot(Vector3{4, -1, 7}, pivot, angles),
             Helper::RotatePointAroundPivot(Vector3{4, -1, 7}, pivot, engine::Quaternion::Euler(angles)));
}

TEST(HelperTest, Md5HashIsLowerCaseHexOfTheUtf8Bytes) {
  EXPECT_EQ(Helper::GetMD5Hash(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(Helper::GetMD5Hash("The quick brown fox jumps over the lazy dog"), "9e107d9d372bb6826bd81d3542a419d6");
  // These two bytes are the UTF-8 form of one accented letter, so the hash must run over the bytes
  // as stored.
  EXPECT_EQ(Helper::GetMD5Hash("\xC3\xA9"), "66ddcd97cfdeabb2f6fb8a999b4bc76f");
  EXPECT_EQ(Helper::GetMD5Hash(std::string("a\0b", 3)), Helper::GetMD5Hash(std::string("a\0b", 3)));
  // The explicit length keeps the zero byte inside the string. A hash that stopped there would
  // equal the hash of "a".
  EXPECT_NE(Helper::GetMD5Hash(std::string("a\0b", 3)), Helper::GetMD5Hash("a"));
}

// A small family of reflected types: a root, a class, an abstract class and a second root that
// works as an interface.
class Module {
  HN_ROOT_TYPE(Module)
  virtual ~Module() = default;
};
class Saveable {
  HN_ROOT_TYPE(Saveable)
  virtual ~Saveable() = default;
};
class PlainModule : public Module {
  HN_TYPE(PlainModule, Module)
};
// Cannot be instantiated because of the pure virtual Save, yet the type search must still list it.
class AbstractModule : public Module {
  HN_TYPE(AbstractModule, Module)
  virtual void Save() = 0;
};
class Unrelated : public Saveable {
  HN_TYPE(Unrelated, Saveable)
};
// Has two reflected bases, so it must turn up in searches from either root.
class SavedModule : public AbstractModule, public Saveable {
  HN_TYPE(SavedModule, AbstractModule, Saveable)
  void Save() override {}
};

std::vector<std::string> Names(const std::vector<const engine::TypeInfo*>& types) {
  std::vector<std::string> names;
  for (const engine::TypeInfo* t : types) names.push_back(t->Name());
  return names;
}

TEST(HelperTest, GetAssignableOfTypeListsTheTypeAndItsDescendantsInRegistrationOrder) {
  // Registered with a descendant ahead of its bases, so a result sorted by hierarchy or by name
  // would fail the comparisons below.
  engine::TypeRegistry::Register<SavedModule, Module, Unrelated, PlainModule, AbstractModule, Saveable>();
  EXPECT_EQ(Names(Helper::GetAssignableOfType<Module>()),
            (std::vector<std::string>{"SavedModule", "Module", "PlainModule", "AbstractModule"}));
  EXPECT_EQ(Names(Helper::GetAssignableOfType<AbstractModule>()),
            (std::vector<std::string>{"SavedModule", "AbstractModule"}));
  EXPECT_EQ(Names(Helper::GetAssignableOfType(Saveable::StaticType())),
            (std::vector<std::string>{"SavedModule", "Unrelated", "Saveable"}));
  // A type without descendants yields just itself.
  EXPECT_EQ(Names(Helper::GetAssignableOfType<PlainModule>()), (std::vector<std::string>{"PlainModule"}));
}

}  // namespace
