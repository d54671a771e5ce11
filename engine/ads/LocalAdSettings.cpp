/*
 * Turns JSON text into a settings struct that starts out full of defaults, so a bad member costs
 * only itself. Load fetches the file's text and hands it to Parse, which wraps the root object in
 * a reader; a nested object gets a reader of its own with a longer name prefix and the same error
 * list. A reader notes the names it was asked for and reports the leftovers as unknown, so that
 * report must come after the last read.
 */
#include "engine/ads/LocalAdSettings.h"

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

namespace engine {

namespace {

using Json = nlohmann::json;

// Reads the members of one JSON object into fields, reporting what does not fit.
class MemberReader {
 public:
  // Keeps references to the object and the error list, so both must outlive the reader.
  MemberReader(const Json& object, std::string prefix, std::vector<std::string>& errors)
      : _object(object), _prefix(std::move(prefix)), _errors(errors) {}

  void Number(const char* name, float& field, float min, float max) {
    double v = field;
    if (NumberIn(name, v, min, max)) field = static_cast<float>(v);
  }
  void Number(const char* name, double& field, double min, double max) { NumberIn(name, field, min, max); }
  void Seed(const char* name, std::uint32_t& field) {
    double v = field;
    // The range test must come first: casting a double outside the type's range is undefined. The
    // largest seed, 4294967295, is exact in a double.
    if (!NumberIn(name, v, 0.0, static_cast<double>(std::numeric_limits<std::uint32_t>::max()))) return;
    // 7.5 casts to 7, which differs, so it is reported; 7.0 passes.
    if (v != static_cast<double>(static_cast<std::uint32_t>(v))) {
      Error(name, "must be a whole number");
      return;
    }
    field = static_cast<std::uint32_t>(v);
  }
  void Flag(const char* name, bool& field) {
    const Json* j = Take(name);
    if (!j) return;
    if (!j->is_boolean()) {
      Error(name, "must be true or false");
      return;
    }
    field = j->get<bool>();
  }
  // The member `name`, an object, read by `read`.
  void Object(const char* name, const std::function<void(MemberReader&)>& read) {
    const Json* j = Take(name);
    if (!j) return;
    if (!j->is_object()) {
      Error(name, "must be an object");
      return;
    }
    // Inside "banner" the prefix is "banner.", so a bad height is reported as "banner.height".
    MemberReader inner(*j, _prefix + name + ".", _errors);
    read(inner);
    inner.ReportUnknown();
  }
  void ReportUnknown() {
    for (auto it = _object.begin(); it != _object.end(); ++it)
      if (!_read.count(it.key())) _errors.push_back("\"" + _prefix + it.key() + "\" is not a setting");
  }

 private:
  // Marks the name even when it is absent or turns out to have the wrong type, so a known member
  // is not reported a second time as unknown. The pointer refers into the document.
  const Json* Take(const char* name) {
    _read[name] = true;
    auto it = _object.find(name);
    return it == _object.end() ? nullptr : &*it;
  }
  bool NumberIn(const char* name, double& field, double min, double max) {
    const Json* j = Take(name);
    if (!j) return false;
    if (!j->is_number()) {
      Error(name, "must be a number");
      return false;
    }
    double v = j->get<double>();
    // Both ends are allowed. Written as a negation so that NaN, which fails both comparisons, is
    // rejected too.
    if (!(v >= min && v <= max)) {
      std::ostringstream range;
      range << "must be from " << min << " to " << max << ", not " << v;
      Error(name, range.str());
      return false;
    }
    field = v;
    return true;
  }
  void Error(const char* name, const std::string& what) { _errors.push_back("\"" + _prefix + name + "\" " + what); }

  const Json& _object;
  std::string _prefix;
  std::vector<std::string>& _errors;
  std::map<std::string, bool> _read;
};

constexpr float MAX_SECONDS = 3600.0f;

void ReadFormat(MemberReader& r, LocalAdFormatSettings& f, bool canFailToShow) {
  r.Number("fillRate", f.fillRate, 0.0f, 1.0f);
  r.Number("loadDelay", f.loadDelay, 0.0f, MAX_SECONDS);
  // For a format read without this member the name is not taken, so "banner.failToShowRate" is
  // reported as not a setting.
  if (canFailToShow) r.Number("failToShowRate", f.failToShowRate, 0.0f, 1.0f);
  r.Number("expireAfter", f.expireAfter, 0.0f, MAX_SECONDS);
}

}  // namespace

// An empty or relative XDG_CONFIG_HOME is passed over. With no usable variable the base stays
// empty and the path is relative to the working directory.
std::filesystem::path LocalAdSettings::DefaultPath(const std::string& folder) {
  std::filesystem::path base;
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && std::filesystem::path(config).is_absolute())
    base = config;
  else if (const char* home = std::getenv("HOME"); home && *home)
    base = std::filesystem::path(home) / ".config";
  return base / folder / "ads.json";
}

LocalAdSettings LocalAdSettings::Parse(const std::string& text, std::vector<std::string>& errors) {
  LocalAdSettings s;
  // The JSON reader stops at a NUL as at the end of the text: what follows one would go unread.
  if (std::size_t nul = text.find('\0'); nul != std::string::npos) {
    errors.push_back("a NUL byte at offset " + std::to_string(nul) + " of " + std::to_string(text.size()) +
                     ": the text is damaged; none of it is used");
    return s;
  }
  // The false turns exceptions off: bad JSON comes back as a discarded value.
  Json document = Json::parse(text, nullptr, false);
  if (document.is_discarded() || !document.is_object()) {
    errors.push_back(document.is_discarded() ? "not JSON" : "not a JSON object");
    return s;
  }
  MemberReader r(document, "", errors);
  r.Seed("seed", s.seed);
  r.Flag("consentRequired", s.consentRequired);
  r.Object("banner", [&](MemberReader& b) {
    ReadFormat(b, s.banner, false);
    b.Number("height", s.bannerHeight, 0.0f, 1000.0f);
  });
  r.Object("interstitial", [&](MemberReader& i) {
    ReadFormat(i, s.interstitial, true);
    i.Number("closeAfter", s.interstitialCloseAfter, 0.0f, MAX_SECONDS);
  });
  r.Object("rewarded", [&](MemberReader& v) {
    ReadFormat(v, s.rewarded, true);
    v.Number("duration", s.rewardedDuration, 0.0f, MAX_SECONDS);
    v.Flag("rewardAfterClose", s.rewardAfterClose);
    v.Number("rewardAmount", s.rewardAmount, 0.0, 1e9);
  });
  r.ReportUnknown();
  return s;
}

LocalAdSettings LocalAdSettings::Load(const std::filesystem::path& path, std::vector<std::string>& errors) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return {};
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in && !in.eof()) {
    errors.push_back(path.string() + ": cannot be read");
    return {};
  }
  // Collected apart so that the path is put before this file's errors only, not before those the
  // caller's list already held.
  std::vector<std::string> found;
  LocalAdSettings s = Parse(text, found);
  for (const std::string& e : found) errors.push_back(path.string() + ": " + e);
  return s;
}

}  // namespace engine
