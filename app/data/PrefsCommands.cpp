/*
 * Shows and edits single entries of the preference file, whose keys and values are stored
 * encrypted. OpenPrefs puts a file store behind engine::Prefs while a command runs. Dump and get
 * open it read-only, decrypt with SimpleEncryption according to the prefix of a value, and print
 * JSON. Set parses its value completely, looks at the file read-only, then opens it for writing,
 * stores through EncryptedPrefs and flushes.
 */
#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>

#include "app/data/DataTool.h"
#include "engine/prefs/FilePrefsStore.h"
#include "engine/prefs/Prefs.h"
#include "framework/prefs/EncryptedPrefs.h"
#include "framework/prefs/SimpleEncryption.h"

namespace tool {

namespace {

using engine::EPrefsFileMode;
using engine::EPrefsLoadResult;
using engine::FilePrefsStore;
using framework::EncryptedPrefs;
using framework::SimpleEncryption;
using json = nlohmann::ordered_json;

// Puts a file store of the data folder behind the preference store for the length of a command.
class OpenPrefs {
 public:
  // Swaps the file store in and keeps the one it displaced. The raw pointer is taken before
  // ownership moves to engine::Prefs and is valid as long as this object lives.
  OpenPrefs(DataTool& tool, EPrefsFileMode mode) {
    auto store = std::make_unique<FilePrefsStore>(tool.PrefsFile(), mode);
    _store = store.get();
    _previous = engine::Prefs::SetStore(std::move(store));
  }
  // Puts the earlier store back, which also ends the file store. Where two of these overlap, they
  // must end in reverse order, or the wrong store is left in place.
  ~OpenPrefs() { engine::Prefs::SetStore(std::move(_previous)); }
  OpenPrefs(const OpenPrefs&) = delete;
  OpenPrefs& operator=(const OpenPrefs&) = delete;
  FilePrefsStore& Store() { return *_store; }

 private:
  FilePrefsStore* _store;
  std::unique_ptr<engine::IPrefsStore> _previous;
};

std::string Dump(const json& j) { return j.dump(2, ' ', false, json::error_handler_t::replace); }

json FloatJson(float v) {
  // JSON has no NaN or infinity and the library would print null for them, so they are written as
  // strings.
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  // The shortest text that reads back as this float, as a number.
  return json::parse(fmt::format("{}", v));
}

// One stored value, decrypted, with its type as its prefix tells it.
json Describe(std::string_view stored) {
  // The prefix is four characters long. string_view::substr(4) throws on anything shorter, hence
  // the check; such a value ends up as "raw" below.
  std::string_view rest = stored.size() >= 4 ? stored.substr(4) : std::string_view();
  json out;
  // `value` is an optional from one of the Decrypt functions. The type is set before it is looked
  // at, so a damaged int still prints as type "int" with an "error" in place of its "value".
  auto decrypted = [&](const char* type, auto value, auto toJson) {
    out["type"] = type;
    if (value)
      out["value"] = toJson(*value);
    else
      out["error"] = "cannot decrypt";
  };
  if (stored.substr(0, 4) == EncryptedPrefs::VALUE_FLOAT_PREFIX)
    decrypted("float", SimpleEncryption::DecryptFloat(rest), FloatJson);
  else if (stored.substr(0, 4) == EncryptedPrefs::VALUE_INT_PREFIX)
    decrypted("int", SimpleEncryption::DecryptInt(rest), [](int v) { return json(v); });
  else if (stored.substr(0, 4) == EncryptedPrefs::VALUE_STRING_PREFIX)
    decrypted("string", SimpleEncryption::DecryptString(rest), [](const std::string& v) { return json(v); });
  else
    out = {{"type", "raw"}, {"value", std::string(stored)}};
  return out;
}

// The file must be readable before anything is shown or changed: the tool never sets it aside.
bool Readable(DataTool& tool, FilePrefsStore& store) {
  // A missing file passes as well: dump then prints no entries, and set can start a new file.
  if (store.LoadResult() != EPrefsLoadResult::Unreadable) return true;
  tool.Fail("cannot read the preference file " + store.File().string() + "; it was left as it is");
  return false;
}

int PrefsDump(DataTool& tool, const std::vector<std::string>& args) {
  if (!args.empty()) return tool.Usage("prefs dump takes no arguments");
  OpenPrefs prefs(tool, EPrefsFileMode::ReadOnly);
  if (!Readable(tool, prefs.Store())) return EXIT_FAILED;
  json entries = json::object();
  for (const auto& [key, value] : prefs.Store().Entries()) {
    json entry = Describe(value);
    // Starts as the stored key, so an entry whose key cannot be decrypted is still listed, under
    // its raw key and with a "keyError".
    std::string plain = key;
    if (EncryptedPrefs::IsEncryptedKey(key)) {
      if (std::optional<std::string> k = SimpleEncryption::DecryptString(key.substr(EncryptedPrefs::KEY_PREFIX.size())))
        plain = *k;
      else
        entry["keyError"] = "cannot decrypt";
    } else {
      entry["keyError"] = "not an encrypted key";
    }
    if (entries.contains(plain)) plain = key;  // never hide one entry behind another
    entries[plain] = std::move(entry);
  }
  // A list of pairs that each begin with a string becomes a JSON object, not an array. "exists" is
  // false when there was no file to load, which is not treated as a failure.
  json out = {{"file", prefs.Store().File().string()},
              {"exists", prefs.Store().LoadResult() == EPrefsLoadResult::Loaded},
              {"entries", std::move(entries)}};
  tool.Out() << Dump(out) << "\n";
  return EXIT_OK;
}

int PrefsGet(DataTool& tool, const std::vector<std::string>& args) {
  if (args.size() != 1) return tool.Usage("prefs get takes one KEY");
  OpenPrefs prefs(tool, EPrefsFileMode::ReadOnly);
  if (!Readable(tool, prefs.Store())) return EXIT_FAILED;
  // Entries are filed under the encrypted key, so the name has to be encrypted the same way to be
  // found. An empty result is taken as "no such entry".
  std::string stored = prefs.Store().GetString(EncryptedPrefs::EncryptKey(args[0]));
  if (stored.empty()) return tool.Fail("no entry '" + args[0] + "'");
  json out = Describe(stored);
  out["key"] = args[0];
  tool.Out() << Dump(out) << "\n";
  // The JSON is printed even if the value could not be decrypted; the exit status is what tells a
  // script about it.
  return out.contains("error") ? EXIT_FAILED : EXIT_OK;
}

template <typename T>
bool ParseNumber(const std::string& text, T& value) {
  // from_chars skips no spaces, accepts no leading plus and stops at the first character that does
  // not fit. The end check therefore rejects "12x", and the error check rejects 2147483648 for an
  // int.
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

int PrefsSet(DataTool& tool, const std::vector<std::string>& args) {
  if (args.size() != 3) return tool.Usage("prefs set takes KEY TYPE VALUE");
  const std::string& key = args[0];
  const std::string& type = args[1];
  const std::string& text = args[2];
  // Everything is checked before the file is touched.
  std::function<void()> write;
  // The branches only parse the text and pack the store call into `write`, so a bad value or type
  // ends as a usage error before the file is opened.
  if (type == "int") {
    int v = 0;
    if (!ParseNumber(text, v)) return tool.Usage("'" + text + "' is not a 32-bit integer");
    // [=] copies the strings behind the references `key` and `text`, so the closure does not
    // depend on `args`.
    write = [=] { EncryptedPrefs::SetInt(key, v); };
  } else if (type == "bool") {
    if (text != "true" && text != "false" && text != "1" && text != "0")
      return tool.Usage("a bool is true, false, 1 or 0");
    bool v = text == "true" || text == "1";
    write = [=] { EncryptedPrefs::SetBool(key, v); };
  } else if (type == "float") {
    float v = 0;
    if (!ParseNumber(text, v)) return tool.Usage("'" + text + "' is not a number");
    write = [=] { EncryptedPrefs::SetFloat(key, v); };
  } else if (type == "string") {
    write = [=] { EncryptedPrefs::SetString(key, text); };
  } else if (type == "long") {
    std::int64_t v = 0;
    if (!ParseNumber(text, v)) return tool.Usage("'" + text + "' is not a 64-bit integer");
    write = [=] { EncryptedPrefs::SetLong(key, v); };
  } else if (type == "datetime") {
    std::optional<framework::DateTime> v = framework::DateTime::ParseRoundTrip(text);
    if (!v) return tool.Usage("a datetime is written yyyy-MM-ddTHH:mm:ss.fffffff[Z|+hh:mm|-hh:mm]");
    write = [=] { EncryptedPrefs::SetDateTime(key, *v); };
  } else if (type == "timespan") {
    std::optional<framework::TimeSpan> v = framework::TimeSpan::Parse(text);
    if (!v) return tool.Usage("a timespan is written [-][d.]hh:mm[:ss[.fffffff]]");
    write = [=] { EncryptedPrefs::SetTimeSpan(key, *v); };
  } else {
    return tool.Usage("unknown TYPE '" + type + "' (int, bool, float, string, long, datetime, timespan)");
  }
  {
    // The inner scope ends this store, and puts the earlier one back, before the file is opened
    // again for writing.
    OpenPrefs look(tool, EPrefsFileMode::ReadOnly);
    if (!Readable(tool, look.Store())) return EXIT_FAILED;
  }
  OpenPrefs prefs(tool, EPrefsFileMode::ReadWrite);
  if (!tool.MayWrite(prefs.Store())) return EXIT_FAILED;
  // Must run while `prefs` is alive: the Set functions take no store and work on the one behind
  // engine::Prefs.
  write();
  // Flushed here rather than left to the store's end, so that a failed write can still be reported
  // and change the exit status.
  if (!engine::Prefs::Flush()) return tool.Fail("cannot write the preference file " + prefs.Store().File().string());
  return EXIT_OK;
}

}  // namespace

// Negative values need no quoting: in "prefs set volume float -0.5", Main no longer takes a
// leading dash for an unknown option once the first command word has been read.
void AddPrefsCommands(DataTool& tool) {
  tool.Add({{"prefs", "dump"}, "", "print every entry of the preference file, decrypted, as JSON", PrefsDump});
  tool.Add({{"prefs", "get"}, "KEY", "print one entry, decrypted, as JSON", PrefsGet});
  tool.Add({{"prefs", "set"},
            "KEY TYPE VALUE",
            "store an entry; TYPE: int bool float string long datetime timespan",
            PrefsSet});
}

}  // namespace tool
