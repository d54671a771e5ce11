#pragma once
#include <optional>
#include <vector>

#include "engine/core/Event.h"
#include "framework/difficult/DifficultData.h"
#include "framework/singleton/MonoSingleton.h"

namespace framework {

// Picks the difficulty record of the current level number. The records, easiest first, and the
// ascending level milestones at which the next record begins are set with the scene; the manager
// follows the level flow's level number and announces each change of record.
class DifficultManager : public MonoSingleton<DifficultManager> {
  HN_TYPE(DifficultManager, MonoSingleton<DifficultManager>)

  ~DifficultManager() override;

  // Raised with the new record whenever the record in force changes (to the listeners of the
  // manager's own world).
  static inline engine::StaticEvent<const DifficultData&> OnDifficultChanged;

  // The record in force; none until one was chosen (no records or no milestones).
  const DifficultData* GetData() const { return _data ? &*_data : nullptr; }
  // Index of the record in force in the scene's records; -1 until the first choice.
  int GetDataIndex() const { return _index; }

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void InitCore() override;

 private:
  void HandleLevelChanged(int level);
  // The step of `level`: with ascending milestones, the number of milestones at or below it.
  int GetIndex(int level) const;

  std::vector<DifficultData> _datas;  // per scene
  std::vector<int> _milestones;       // per scene
  std::optional<DifficultData> _data;
  int _index = -1;
  engine::EventSubscription _levelSubscription;
};

}  // namespace framework
