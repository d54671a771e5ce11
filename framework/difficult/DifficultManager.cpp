/*
 * Turns a level number into a step, caps it to the records at hand and, when the step differs from
 * the one in force, copies that record and raises the event.
 */
#include "framework/difficult/DifficultManager.h"

#include <algorithm>

#include "framework/level/LevelManager.h"

namespace framework {

DifficultManager::~DifficultManager() = default;

void DifficultManager::Fields(engine::FieldVisitor& v) {
  MonoInitializer::Fields(v);
  v("_datas", _datas);
  v("_milestones", _milestones);
}

void DifficultManager::InitCore() {
  _index = -1;
  LevelManager* level = LevelManager::Instance();
  HandleLevelChanged(level ? level->GetHighestLevel() : 1);
  _levelSubscription = LevelManager::OnProgressLevelChanged.Subscribe(this, &DifficultManager::HandleLevelChanged);
}

// Needs at least one milestone, which the caller checks. With milestones 5 and 10, level 4 gives
// 0, level 5 gives 1 and level 10 gives 2.
int DifficultManager::GetIndex(int level) const {
  const std::vector<int>& m = _milestones;
  std::size_t n = m.size();
  if (level < m.front()) return 0;
  if (level >= m.back()) return static_cast<int>(n);
  for (std::size_t i = 0; i + 1 < n; ++i)
    if (m[i] <= level && level < m[i + 1]) return static_cast<int>(i) + 1;
  return static_cast<int>(n);  // milestones out of order
}

void DifficultManager::HandleLevelChanged(int level) {
  if (_datas.empty() || _milestones.empty()) return;
  // Steps beyond the last record stay on it: step 3 with two records gives index 1.
  int index = std::min(GetIndex(level), static_cast<int>(_datas.size()) - 1);
  if (index == _index) return;
  _index = index;
  _data = _datas[static_cast<std::size_t>(index)];
  OnDifficultChanged.Raise(*_data);
}

}  // namespace framework
