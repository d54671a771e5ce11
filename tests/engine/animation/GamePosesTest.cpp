// The poses of the game's clips and controllers against the ones recorded in fixtures/GamePoses.txt.
// The sampler and the animator's blending are tuned for speed; these poses must stay what they were.
// HN_RECORD_POSES=<file> writes the table afresh instead of comparing (only ever from a build whose
// poses are known to be right).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/AssetCache.h"
#include "tests/engine/animation/AnimationFixture.h"

using namespace engine;
using testing_animation::AnimationTest;

namespace {

constexpr float TOLERANCE = 1e-6f;

const char* const CLIPS[] = {"BadPeople_Chase", "BadPeople_Dance", "BadPeople_Dead", "BadPeople_Idle",
                             "Cowboy_Aim",      "Cowboy_Draw",     "Cowboy_Idle",    "Cowboy_Ready",
                             "Cowboy_Sad",      "Cowboy_Shoot",    "Cowboy_Victory", "GoodPeople_Dance",
                             "GoodPeople_Dead", "GoodPeople_Rest", "GoodPeople_Run"};
const char* const CONTROLLERS[] = {"Cowboy", "GoodPeople", "BadPeople"};

// Labelled rows of numbers, in the order they were made.
struct Table {
  std::vector<std::pair<std::string, std::vector<float>>> rows;

  // Labels are made unique by the row's number.
  void Add(const std::string& label, std::vector<float> values) {
    rows.emplace_back(label + "/" + std::to_string(rows.size()), std::move(values));
  }

  void Write(const std::filesystem::path& file) const {
    std::ofstream out(file);
    char number[32];
    for (const auto& [label, values] : rows) {
      out << label << ' ' << values.size();
      for (float v : values) {
        std::snprintf(number, sizeof number, " %.9g", static_cast<double>(v));
        out << number;
      }
      out << '\n';
    }
  }

  static std::map<std::string, std::vector<float>> Read(const std::filesystem::path& file) {
    std::map<std::string, std::vector<float>> rows;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream s(line);
      std::string label;
      std::size_t n = 0;
      s >> label >> n;
      std::vector<float> values(n);
      for (float& v : values) s >> v;
      rows[label] = std::move(values);
    }
    return rows;
  }
};

// Times to sample a clip at: its ends, every key, a little either side of every key, the middle of
// every segment, then jumps back and out of range, so that a sampler remembering where it was is
// also asked where it was not.
std::vector<float> TimesOf(const AnimationClip& clip) {
  const float length = clip.GetLength();
  std::vector<float> keys;
  for (const TransformCurve& c : clip.Curves()) {
    for (float t : c.rotation.times) keys.push_back(t);
    for (float t : c.position.times) keys.push_back(t);
  }
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  std::vector<float> times;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (keys[i] > 1e-4f) times.push_back(keys[i] - 1e-4f);
    times.push_back(keys[i]);
    times.push_back(keys[i] + 1e-4f);
    if (i + 1 < keys.size()) times.push_back((keys[i] + keys[i + 1]) * 0.5f);
  }
  times.push_back(length - 1e-5f);
  times.push_back(length);
  for (float t : {length * 0.7f, 0.0f, length * 0.31f, -0.05f, length + 0.05f, length * 0.5f}) times.push_back(t);
  return times;
}

// The animated channels of a pose, in slot order: a slot's position, rotation and scale where some
// curve moves them.
template <typename Has>
std::vector<float> Channels(const std::vector<BonePose>& pose, Has has) {
  std::vector<float> v;
  for (std::size_t i = 0; i < pose.size(); ++i) {
    bool p = false, r = false, s = false;
    has(i, p, r, s);
    if (p) v.insert(v.end(), {pose[i].position.x, pose[i].position.y, pose[i].position.z});
    if (r) v.insert(v.end(), {pose[i].rotation.x, pose[i].rotation.y, pose[i].rotation.z, pose[i].rotation.w});
    if (s) v.insert(v.end(), {pose[i].scale.x, pose[i].scale.y, pose[i].scale.z});
  }
  return v;
}

std::string Label(const std::string& what, float t) {
  char number[32];
  std::snprintf(number, sizeof number, "%.6g", static_cast<double>(t));
  return what + "@" + number;
}

}  // namespace

class GamePosesTest : public AnimationTest {
 protected:
  // Every clip of the game sampled at its table of times, looping and clamped.
  void SampleClips(Table& table) {
    for (const char* name : CLIPS) {
      auto clip = AnimationClip::Load(name);
      ASSERT_TRUE(clip) << name;
      const std::size_t n = clip->Curves().size();
      std::vector<int> slots(n);
      for (std::size_t i = 0; i < n; ++i) slots[i] = static_cast<int>(i);
      auto has = [&](std::size_t i, bool& p, bool& r, bool& s) {
        const TransformCurve& c = clip->Curves()[i];
        p = !c.position.Empty();
        r = !c.rotation.Empty();
        s = !c.scale.Empty();
      };
      // The same curves built in code and not finished: sampled key by key, as the static samplers do.
      AnimationClip unfinished(clip->GetName(), clip->GetLength(), clip->GetWrapMode());
      for (const TransformCurve& c : clip->Curves()) unfinished.AddCurve(c.target) = c;
      for (bool loop : {true, false}) {
        std::vector<std::uint32_t> cursors(clip->ChannelCount(), 0);
        for (float t : TimesOf(*clip)) {
          std::vector<BonePose> pose(n), searched(n), byKeys(n);
          clip->SamplePose(t, loop, slots.data(), pose.data(), cursors.data());
          clip->SamplePose(t, loop, slots.data(), searched.data());
          unfinished.SamplePose(t, loop, slots.data(), byKeys.data());
          const std::string label = Label(std::string(name) + (loop ? ".loop" : ".clamp"), t);
          const std::vector<float> channels = Channels(pose, has);
          EXPECT_EQ(Channels(searched, has), channels) << label << ": remembered keys and a search differ";
          EXPECT_EQ(Channels(byKeys, has), channels) << label << ": the laid-out clip and its curves differ";
          table.Add(label, channels);
        }
      }
    }
  }

  // Each controller of the game on a rig, cross-fading from state to state (plain fades, fades
  // interrupted on their way, a state faded into itself, a cut), the bones read after frames.
  void FadeControllers(Table& table) {
    for (const char* name : CONTROLLERS) {
      auto controller = AnimatorController::Load(name);
      ASSERT_TRUE(controller) << name;
      Animator* a = Make(std::const_pointer_cast<AnimatorController>(controller));
      const auto& slots = controller->Slots();
      const auto& states = controller->Layers()[0].states;
      const int count = static_cast<int>(states.size());
      int frame = 0;
      auto record = [&](const std::string& what) {
        std::vector<BonePose> pose(slots.size());
        for (std::size_t i = 0; i < slots.size(); ++i) {
          const Transform* t = a->GetBoneTransform(static_cast<EHumanBodyBones>(i));
          if (i < static_cast<std::size_t>(HUMAN_BONE_COUNT) && t)
            pose[i] = {t->GetLocalPosition(), t->GetLocalRotation(), t->GetLocalScale()};
        }
        table.Add(std::string(name) + "." + what + "#" + std::to_string(frame),
                  Channels(pose, [&](std::size_t i, bool& p, bool& r, bool& s) {
                    const bool bone = i < static_cast<std::size_t>(HUMAN_BONE_COUNT);
                    p = bone && slots[i].position;
                    r = bone && slots[i].rotation;
                    s = bone && slots[i].scale;
                  }));
      };
      auto step = [&](int frames, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < frames; ++i, ++frame) a->Evaluate(dt);
      };
      step(7);
      record("entry");
      for (int i = 0; i < count; ++i) {
        const std::string from = states[static_cast<std::size_t>(i)].name;
        const std::string to = states[static_cast<std::size_t>((i + 1) % count)].name;
        a->CrossFade(to, 0.3f);
        for (int k = 0; k < 4; ++k) {
          step(5);
          record(from + ">" + to);
        }
        // Back towards the first state, interrupted half way by a fade into the second again.
        a->CrossFade(from, 0.25f);
        step(6);
        record(to + ">" + from);
        a->CrossFade(to, 0.2f);
        step(3);
        record(from + ">" + to + ".interrupted");
        step(9);
        record(from + ">" + to + ".interrupted");
        // Into itself, then a cut, then a long frame.
        a->CrossFade(to, 0.2f);
        step(4);
        record(to + ">" + to);
        a->Play(from, 0, 0.4f);
        step(1);
        record("cut." + from);
        step(1, 0.37f);
        record("long." + from);
      }
      DestroyImmediate(&a->GetSceneObject());
    }
  }
};

TEST_F(GamePosesTest, TheGamesClipsAndFadesGiveTheRecordedPoses) {
  AssetCache::Clear();
  Table table;
  SampleClips(table);
  FadeControllers(table);
  ASSERT_FALSE(table.rows.empty());
  if (const char* out = std::getenv("HN_RECORD_POSES")) {
    table.Write(out);
    GTEST_SKIP() << "recorded " << table.rows.size() << " poses into " << out;
  }
  const auto recorded = Table::Read(std::filesystem::path(HN_FIXTURES) / "GamePoses.txt");
  ASSERT_EQ(recorded.size(), table.rows.size()) << "the table of poses changed; the recording no longer fits";
  int wrong = 0;
  for (const auto& [label, values] : table.rows) {
    auto it = recorded.find(label);
    ASSERT_NE(it, recorded.end()) << label << " was not recorded";
    ASSERT_EQ(it->second.size(), values.size()) << label;
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (std::fabs(values[i] - it->second[i]) <= TOLERANCE) continue;
      if (++wrong <= 20)
        ADD_FAILURE() << label << " value " << i << ": " << values[i] << ", recorded " << it->second[i];
    }
  }
  EXPECT_EQ(wrong, 0);
}
