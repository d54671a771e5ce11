#pragma once
#include <memory>
#include <vector>

#include "engine/core/Event.h"
#include "framework/userdata/IUserData.h"

namespace framework {

// The player's progress through the levels: one record per level reached with the best star count
// earned in it, and the highest unlocked level and total of stars derived from the records.
class LevelUserData final : public IUserData {
  HN_TYPE(LevelUserData, IUserData)

  // One level's record. Records are shared between copies of the list, as the payload reader does.
  struct Data {
    Data(int level, int star) : Level(level), Star(star) {}
    int Level;
    int Star;
  };

  static constexpr const char* DATAS_KEY = "LevelUserData.DATAS_KEY";
  static constexpr int DEFAULT_HIGHEST_LEVEL = 1;

  engine::Event<int> OnHighestLevelChanged;
  engine::Event<int> OnTotalStarChanged;

  int GetHighestLevel() const { return _hightestLevel; }
  int GetTotalStar() const { return _totalStar; }
  const std::vector<std::shared_ptr<Data>>& Datas() const { return _datas; }

  // Records `star` for `level`, keeping the best.
  void UpdateLevel(int level, int star);
  // Unlocks the level after the highest one.
  void IncreaseHighestLevel();
  // The stars recorded for `level`; 0 without a record.
  int GetStar(int level) const;

  void SetMain(bool isMain) override { _isMain = isMain; }
  void Save() override;
  void Load() override;
  void CopyFrom(const IUserData* other) override;
  void WritePayload(nlohmann::ordered_json& element) const override;
  void ReadPayload(const nlohmann::ordered_json& element) override;

 private:
  void SetHighestLevel(int value);
  void SetTotalStar(int value);
  void UpdateRelativeData();
  void SaveDatas();
  void LoadDatas();
  nlohmann::ordered_json DatasJson() const;

  std::vector<std::shared_ptr<Data>> _datas;
  bool _hasDatas = true;  // false for a payload element without "_datas"
  int _hightestLevel = 0;
  int _totalStar = 0;
  bool _isMain = false;
};

}  // namespace framework
