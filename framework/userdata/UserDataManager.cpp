/*
 * Holds the live data modules and converts them to and from a JSON payload. InitCore creates one
 * module per registered class and loads it; after that the modules write their own changes, and
 * this class chiefly decides when the preference store is flushed. Reading a payload takes two
 * stages: ParseModules builds separate instances, and only when the whole list was read does
 * LoadFromString copy them into the live ones. The encrypted and byte variants wrap the plain
 * string functions.
 */
#include "framework/userdata/UserDataManager.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "framework/level/LevelEvents.h"
#include "framework/prefs/SimpleEncryption.h"
#include "framework/userdata/Payload.h"
#include "framework/userdata/UserData.h"

namespace framework {

namespace {

std::vector<const engine::TypeInfo*> ModuleClasses() {
  std::vector<const engine::TypeInfo*> classes;
  for (const engine::TypeInfo* t : engine::TypeRegistry::AssignableTo(IUserData::StaticType()))
    if (t->CanCreate()) classes.push_back(t);
  // The order here becomes the order of `_userDatas` and so of the payload, whatever order the
  // types were registered in.
  std::stable_sort(classes.begin(), classes.end(), [](auto* a, auto* b) { return a->Name() < b->Name(); });
  return classes;
}

// Used for both writing and matching, so the two agree; UserData gives "UserData, AppModules".
std::string TypeText(const engine::TypeInfo& t) { return t.Name() + ", " + Payload::TYPE_TAG; }

// A payload read into fresh module instances; nullopt (and a logged error) when it cannot be read.
// `isNull` tells the JSON literal null, which gives an empty list.
std::optional<std::vector<std::unique_ptr<IUserData>>> ParseModules(std::string_view json, bool& isNull) {
  isNull = false;
  try {
    nlohmann::ordered_json doc = nlohmann::ordered_json::parse(json);
    std::vector<std::unique_ptr<IUserData>> out;
    if (doc.is_null()) {
      isNull = true;
      return out;
    }
    if (!doc.is_array()) throw std::runtime_error("the payload is not a list of modules");
    for (const auto& element : doc) {
      // ordered_json keeps the members in written order, so begin() is the first one: an object
      // with "$type" in second place is refused.
      if (!element.is_object() || element.empty() || element.begin().key() != Payload::TYPE_MEMBER ||
          !element.begin().value().is_string())
        throw std::runtime_error("a payload element does not start with \"$type\"");
      std::string type = element.begin().value().get<std::string>();
      const engine::TypeInfo* found = nullptr;
      for (const engine::TypeInfo* t : ModuleClasses())
        if (TypeText(*t) == type) found = t;
      if (!found) throw std::runtime_error("\"" + type + "\" names no data module");
      std::unique_ptr<IUserData> module = found->Create<IUserData>();
      // Members the element lacks keep the new instance's values, and CopyFrom later passes those
      // on to the live module too.
      module->ReadPayload(element);
      out.push_back(std::move(module));
    }
    return out;
  } catch (const std::exception& e) {
    engine::Log::Error("data payload not read: {}", e.what());
    return std::nullopt;
  }
}

}  // namespace

UserDataManager::~UserDataManager() = default;

void UserDataManager::InitCore() {
  // Destroys modules from an earlier run, which ends every pointer GetData gave out for them.
  _userDatas.clear();
  for (const engine::TypeInfo* t : ModuleClasses()) {
    std::unique_ptr<IUserData> module = t->Create<IUserData>();
    if (!module) continue;
    // Only the instances made here are marked live; those of ParseModules never are, so parsing
    // writes nothing to the store.
    module->SetMain(true);
    module->Load();
    _userDatas.push_back(std::move(module));
  }
  _stateSubscription = LevelEvents::OnStateEntered.Subscribe(this, &UserDataManager::HandleStateEntered);
  _pauseSubscription = engine::Application::OnPause.Subscribe(this, &UserDataManager::HandlePause);
}

void UserDataManager::HandleStateEntered(ELevelState state) {
  // Values are already in the store by now, written as they changed; this only flushes them, on
  // every state but None.
  if (state != ELevelState::None) engine::Prefs::Flush();
}

void UserDataManager::HandlePause(bool paused) {
  if (paused) engine::Prefs::Flush();
}

void UserDataManager::Save() {
  for (const auto& d : _userDatas) d->Save();
  engine::Prefs::Flush();
}

void UserDataManager::Load() {
  // Load raises no change events, so a subscriber such as SocialRankText keeps its old text until
  // the next change or enable.
  for (const auto& d : _userDatas) d->Load();
}

std::string UserDataManager::SaveToString() const {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const auto& d : _userDatas) {
    nlohmann::ordered_json element = nlohmann::ordered_json::object();
    // Must be set before WritePayload adds the values, because ParseModules expects it as the
    // first member.
    element[Payload::TYPE_MEMBER] = TypeText(d->GetType());
    d->WritePayload(element);
    list.push_back(std::move(element));
  }
  return list.dump();
}

std::string UserDataManager::SaveToStringEncrypted() const { return SimpleEncryption::EncryptString(SaveToString()); }
std::vector<std::uint8_t> UserDataManager::SaveToBytes() const { return ToAscii(SaveToString()); }
std::vector<std::uint8_t> UserDataManager::SaveToBytesEncrypted() const { return ToAscii(SaveToStringEncrypted()); }

std::optional<std::vector<std::unique_ptr<IUserData>>> UserDataManager::Parse(std::string_view json) {
  bool isNull = false;
  return ParseModules(json, isNull);
}

bool UserDataManager::LoadFromString(std::string_view json) {
  bool isNull = false;
  auto parsed = ParseModules(json, isNull);
  if (!parsed) return false;
  // The literal null carries no data: nothing to take in, nothing to flush.
  if (isNull) return true;
  // Elements are applied in list order, so a second element of the same class is copied over the
  // first. Live modules the payload does not name stay as they are.
  for (const auto& element : *parsed) {
    auto live = std::find_if(_userDatas.begin(), _userDatas.end(),
                             [&](const auto& d) { return &d->GetType() == &element->GetType(); });
    if (live != _userDatas.end()) (*live)->CopyFrom(element.get());
  }
  engine::Prefs::Flush();
  return true;
}

bool UserDataManager::LoadFromStringEncrypted(std::string_view encryptedJson) {
  std::optional<std::string> json = SimpleEncryption::DecryptString(encryptedJson);
  if (!json) return false;
  return LoadFromString(*json);
}

bool UserDataManager::LoadFromBytes(const std::vector<std::uint8_t>& data) { return LoadFromString(FromAscii(data)); }
bool UserDataManager::LoadFromBytesEncrypted(const std::vector<std::uint8_t>& data) {
  return LoadFromStringEncrypted(FromAscii(data));
}

std::int64_t UserDataManager::ParsePlayTime(std::string_view json) {
  auto parsed = Parse(json);
  if (!parsed) return 0;
  // The whole payload had to parse to get here, so a bad value in another module also gives 0. A
  // result of 0 can equally be a stored play time of 0.
  for (const auto& element : *parsed)
    if (auto* u = dynamic_cast<const UserData*>(element.get())) return u->GetPlayTime();
  return 0;
}

std::int64_t UserDataManager::ParsePlayTime(const std::vector<std::uint8_t>& data) {
  return ParsePlayTime(FromAscii(data));
}

std::int64_t UserDataManager::ParsePlayTimeEncrypted(std::string_view encryptedJson) {
  std::optional<std::string> json = SimpleEncryption::DecryptString(encryptedJson);
  return json ? ParsePlayTime(*json) : 0;
}

std::int64_t UserDataManager::ParsePlayTimeEncrypted(const std::vector<std::uint8_t>& data) {
  return ParsePlayTimeEncrypted(FromAscii(data));
}

std::vector<std::uint8_t> UserDataManager::ToAscii(std::string_view text) {
  // UTF-8 text: every character outside 7-bit ASCII (a lead byte and its continuation bytes)
  // becomes one '?'.
  std::vector<std::uint8_t> out;
  out.reserve(text.size());
  // "é" is the bytes C3 A9: C3 & C0 is C0, a lead byte, and gives '?'; A9 & C0 is 80, a
  // continuation byte, and is dropped.
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      out.push_back(c);
    } else if ((c & 0xC0) != 0x80) {
      out.push_back('?');
    }
  }
  return out;
}

std::string UserDataManager::FromAscii(const std::vector<std::uint8_t>& data) {
  std::string out;
  out.reserve(data.size());
  for (std::uint8_t b : data) out.push_back(b < 0x80 ? static_cast<char>(b) : '?');
  return out;
}

}  // namespace framework
