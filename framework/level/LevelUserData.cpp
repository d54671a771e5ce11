/*
 * Keeps the star records per level, stores them as JSON in the encrypted preferences and exchanges
 * them as payloads. The records are the only stored state: the highest level and the star total
 * are recomputed from them after each update, load or copy, and change events follow from that.
 * Only the main instance writes to the preferences.
 */
#include "framework/level/LevelUserData.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "engine/core/Log.h"
#include "framework/prefs/EncryptedPrefs.h"
#include "framework/userdata/Payload.h"

namespace framework {

namespace {
// A list of {"Level": int, "Star": int}; throws on anything else. A payload's list is also held to
// what play leaves: each level from the first one at most once, with a star count of 0 or more.
// (The stored list is read as it was written, so that nothing already kept is thrown away.)
std::vector<std::shared_ptr<LevelUserData::Data>> ParseDatas(const nlohmann::ordered_json& list, bool isPayload) {
  std::vector<std::shared_ptr<LevelUserData::Data>> out;
  // Reached only when the stored text is a JSON null, since ReadPayload filters null out first.
  if (list.is_null()) return out;
  if (!list.is_array()) throw std::runtime_error("the level records are not a list");
  std::set<int> levels;
  for (const auto& item : list) {
    if (item.is_null()) continue;
    if (!item.is_object()) throw std::runtime_error("a level record is not an object");
    int level = 0;
    int star = 0;
    if (!isPayload) {
      Payload::Read(item, "Level", level);
      Payload::Read(item, "Star", star);
    } else {
      if (!item.contains("Level")) throw std::runtime_error("a level record's \"Level\" is missing");
      Payload::ReadAtLeast(item, "Level", level, LevelUserData::DEFAULT_HIGHEST_LEVEL);
      Payload::ReadAtLeast(item, "Star", star, 0);
      // `insert` reports false in `second` when the level is already in the set.
      if (!levels.insert(level).second)
        throw std::runtime_error("\"_datas\" holds level " + std::to_string(level) + " twice");
    }
    out.push_back(std::make_shared<LevelUserData::Data>(level, star));
  }
  return out;
}
}  // namespace

void LevelUserData::SetHighestLevel(int value) {
  if (value == _hightestLevel) return;
  _hightestLevel = value;
  // Raised after the field is set, so a handler that calls the getter sees the new value.
  OnHighestLevelChanged.Raise(value);
}

void LevelUserData::SetTotalStar(int value) {
  if (value == _totalStar) return;
  _totalStar = value;
  OnTotalStarChanged.Raise(value);
}

void LevelUserData::UpdateLevel(int level, int star) {
  auto it = std::find_if(_datas.begin(), _datas.end(), [&](const auto& d) { return d->Level == level; });
  // A new level always gets a record, even with 0 stars, because the record itself marks the level
  // as reached. An existing one only ever goes up: 2 after 3 changes nothing.
  if (it == _datas.end())
    _datas.push_back(std::make_shared<Data>(level, star));
  else if (star > (*it)->Star)
    (*it)->Star = star;
  // Saved before the sort below, so the stored order may differ from the one in memory; Load sorts
  // again.
  if (_isMain) SaveDatas();
  UpdateRelativeData();
}

// With no records after a load the highest level is 1, so this adds level 2 with 0 stars.
void LevelUserData::IncreaseHighestLevel() { UpdateLevel(_hightestLevel + 1, 0); }

int LevelUserData::GetStar(int level) const {
  auto it = std::find_if(_datas.begin(), _datas.end(), [&](const auto& d) { return d->Level == level; });
  return it == _datas.end() ? 0 : (*it)->Star;
}

void LevelUserData::UpdateRelativeData() {
  std::stable_sort(_datas.begin(), _datas.end(), [](const auto& a, const auto& b) { return a->Level < b->Level; });
  // The last record has the highest level only because of the sort above. Handlers of this change
  // still read the old star total, which is set further down.
  SetHighestLevel(_datas.empty() ? DEFAULT_HIGHEST_LEVEL : _datas.back()->Level);
  int total = 0;
  for (const auto& d : _datas) total += d->Star;
  SetTotalStar(total);
}

nlohmann::ordered_json LevelUserData::DatasJson() const {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const auto& d : _datas) list.push_back({{"Level", d->Level}, {"Star", d->Star}});
  return list;
}

void LevelUserData::SaveDatas() { EncryptedPrefs::SetString(DATAS_KEY, DatasJson().dump()); }

void LevelUserData::LoadDatas() {
  std::string text = EncryptedPrefs::GetString(DATAS_KEY, "");
  _datas.clear();
  if (text.empty()) return;
  try {
    _datas = ParseDatas(nlohmann::ordered_json::parse(text), false);
  } catch (const std::exception& e) {
    // One bad record rejects the whole list, and Load then carries on as if there were no records.
    engine::Log::Error("level records not read: {}", e.what());
    _datas.clear();
  }
}

void LevelUserData::Save() {
  if (_isMain) SaveDatas();
}

void LevelUserData::Load() {
  LoadDatas();
  UpdateRelativeData();
}

void LevelUserData::CopyFrom(const IUserData* other) {
  const auto* o = dynamic_cast<const LevelUserData*>(other);
  // A source of another type, or a payload that carried no list, leaves the present records alone
  // instead of emptying them.
  if (!o || !o->_hasDatas) return;
  _datas = o->_datas;
  if (_isMain) SaveDatas();
  UpdateRelativeData();
}

void LevelUserData::WritePayload(nlohmann::ordered_json& e) const { e["_datas"] = DatasJson(); }

void LevelUserData::ReadPayload(const nlohmann::ordered_json& e) {
  auto it = e.find("_datas");
  _hasDatas = it != e.end() && !it->is_null();
  // Assigned only once the whole list has parsed, so a throw leaves `_datas` as it was. The
  // derived values are not refreshed here; CopyFrom does that in the object that takes the records
  // over.
  if (_hasDatas) _datas = ParseDatas(*it, true);
}

}  // namespace framework
