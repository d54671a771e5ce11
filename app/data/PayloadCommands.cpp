/*
 * Exports the player's data as one payload, encrypted or plain JSON, and imports such a payload
 * back. Both directions go through the game's own data manager, set up in a small world over the
 * chosen preference file. Export opens that file read-only. Import decrypts and parses the payload
 * first, then checks the preference file, and only then opens it for writing, so bad input is
 * refused while the stored data is still untouched.
 */
#include <istream>
#include <iterator>
#include <ostream>
#include <system_error>

#include "app/data/DataTool.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/platform/OutputFile.h"
#include "engine/platform/PosixFileSystem.h"
#include "engine/prefs/FilePrefsStore.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/PrefsFile.h"
#include "framework/prefs/SimpleEncryption.h"
#include "framework/registry/FrameworkTypes.h"
#include "framework/userdata/UserDataManager.h"

namespace tool {

namespace {

using engine::EPrefsFileMode;
using engine::EPrefsLoadResult;
using framework::UserDataManager;

// The data manager over this folder's preference file, as the game would see it.
class Installation {
 public:
  // The order matters: the store is installed, the types are registered and a scene is made before
  // the manager is asked for, so that the manager finds all three in place.
  Installation(DataTool& tool, EPrefsFileMode mode) {
    auto store = std::make_unique<engine::FilePrefsStore>(tool.PrefsFile(), mode);
    // Taken before the move: afterwards the preferences own the store and the local pointer is
    // empty.
    _store = store.get();
    engine::Prefs::SetStore(std::move(store));
    framework::RegisterFrameworkTypes();
    engine::SceneManager::CreateScene("Tool");
    _manager = UserDataManager::Instance();
  }
  Installation(const Installation&) = delete;
  Installation& operator=(const Installation&) = delete;

  // Only an unreadable file counts as a failure; the other load results, whatever they are, can be
  // worked with.
  bool Readable() const { return _store->LoadResult() != EPrefsLoadResult::Unreadable; }
  engine::FilePrefsStore& Store() { return *_store; }
  UserDataManager& Manager() { return *_manager; }

 private:
  engine::World _world;  // the installation's own: its objects and its store go with it
  // Not owned. It is valid as long as the preferences keep the store installed by the constructor.
  engine::FilePrefsStore* _store;
  UserDataManager* _manager;
};

std::string ErrorText(int err) { return std::generic_category().message(err); }

// A payload file (or standard input for "-"), whole; reports what went wrong when it cannot.
bool ReadAll(DataTool& tool, const std::string& from, std::string& text) {
  if (from == "-") {
    // Reads to the end of the input. Reaching the end is no error; only a broken stream is
    // reported.
    text.assign(std::istreambuf_iterator<char>(tool.In()), std::istreambuf_iterator<char>());
    if (tool.In().bad()) {
      tool.Fail("cannot read standard input");
      return false;
    }
  } else if (int err = engine::PosixFileSystem().ReadFile(from, engine::PrefsFile::MAX_BYTES, text)) {
    // The read returns an errno value, zero for success, and refuses to go past the size limit of
    // a preference file.
    tool.Fail("cannot read " + from + ": " + ErrorText(err) + "; nothing changed");
    return false;
  }
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  // The line ends and spaces at the end are gone by now, so the newline that export adds does not
  // reach the decryption.
  return true;
}

int Export(DataTool& tool, const std::vector<std::string>& args) {
  // The flag counts only as the first argument. "--plain a.json" leaves one word in the rest;
  // "a.json --plain" leaves two and is refused.
  bool plain = !args.empty() && args[0] == "--plain";
  std::vector<std::string> rest(args.begin() + (plain ? 1 : 0), args.end());
  if (rest.size() > 1) return tool.Usage("payload export takes [--plain] [FILE|-]");
  Installation data(tool, EPrefsFileMode::ReadOnly);
  if (!data.Readable()) return tool.Fail("cannot read the preference file " + data.Store().File().string());
  std::string payload = plain ? data.Manager().SaveToString() : data.Manager().SaveToStringEncrypted();
  // No file and "-" mean the same, standard output.
  if (rest.empty() || rest[0] == "-") {
    tool.Out() << payload << "\n";
    return EXIT_OK;
  }
  // Whole or not at all: a backup that says it was written holds the data.
  engine::OutputFile::Result written =
      engine::OutputFile::Write(rest[0], payload + "\n", engine::EOutputKind::PrivateFile);
  // There are two kinds of failure: the new file may already be in place but not surely on the
  // disk, or the old state is unchanged. The message tells them apart.
  if (!written) {
    return tool.Fail("cannot write " + rest[0] + " (" + written.Describe() + ")" +
                     (written.replaced ? "; it is written but may not survive a power cut" : "; nothing was written"));
  }
  return EXIT_OK;
}

// Each check comes before the step it protects, and the order must stay: payload, read-only look,
// opening for writing, right to write, load, flush.
int Import(DataTool& tool, const std::vector<std::string>& args) {
  bool plain = !args.empty() && args[0] == "--plain";
  std::vector<std::string> rest(args.begin() + (plain ? 1 : 0), args.end());
  if (rest.size() != 1) return tool.Usage("payload import takes [--plain] FILE|-");
  std::string text;
  if (!ReadAll(tool, rest[0], text)) return EXIT_FAILED;
  std::string json = text;
  if (!plain) {
    // No value means that the text does not decrypt with this build's key. With "--plain" the text
    // is taken as JSON directly.
    std::optional<std::string> decrypted = framework::SimpleEncryption::DecryptString(text);
    if (!decrypted) return tool.Fail("cannot decrypt the payload: not a payload of this build's key; nothing changed");
    json = *decrypted;
  }
  // Checked before anything is opened for writing: a bad payload leaves the data as it is.
  framework::RegisterFrameworkTypes();
  if (!UserDataManager::Parse(json)) return tool.Fail("the payload cannot be read; nothing changed");
  // An unreadable file is reported and left as it is: looked at first without the right to move it.
  if (engine::FilePrefsStore(tool.PrefsFile(), EPrefsFileMode::ReadOnly).LoadResult() == EPrefsLoadResult::Unreadable)
    return tool.Fail("cannot read the preference file " + tool.PrefsFile().string() + "; it was left as it is");
  Installation data(tool, EPrefsFileMode::ReadWrite);
  // MayWrite has already reported the reason, so only the exit code is left to return.
  if (!tool.MayWrite(data.Store())) return EXIT_FAILED;
  // Asked again because this is a second load of the file, which may have changed since the look
  // above.
  if (!data.Readable()) return tool.Fail("cannot read the preference file " + data.Store().File().string());
  if (!data.Manager().LoadFromString(json)) return tool.Fail("the payload cannot be read; nothing changed");
  // Loading changes the store in memory. The explicit flush puts it on the disk, and its result
  // decides the exit code.
  if (data.Store().IsDirty() && !data.Store().Flush()) return tool.Fail("cannot write the preference file");
  return EXIT_OK;
}

}  // namespace

// The help text repeats the argument order that both functions insist on, with "--plain" first.
void AddPayloadCommands(DataTool& tool) {
  tool.Add({{"payload", "export"},
            "[--plain] [FILE|-]",
            "write the player's data as the encrypted cloud payload (or plain JSON)",
            Export});
  tool.Add({{"payload", "import"},
            "[--plain] FILE|-",
            "replace the player's data with a payload's, as a cloud restore does",
            Import});
}

}  // namespace tool
