/*
 * The frame that runs the command line: it takes out the global options, picks the registered
 * command that matches the leading words, runs it with the remaining arguments and turns the
 * outcome into an exit status. Commands must be added before Main is called, since Main and the
 * help read the same list. Commands write results to the output stream and report errors through
 * Fail and Usage, which write to the error stream and return the code to pass on.
 */
#include "app/data/DataTool.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <ostream>

#include "engine/prefs/DataFolder.h"
#include "engine/prefs/FilePrefsStore.h"

namespace tool {

namespace {
constexpr const char* NAME = "highnoon-data";

// The separator is added once something is in `out`, so {"cloud", "list"} gives "cloud list" with
// no space at either end.
std::string Join(const std::vector<std::string>& words) {
  std::string out;
  for (const auto& w : words) out += (out.empty() ? "" : " ") + w;
  return out;
}
}  // namespace

int DataTool::Fail(const std::string& message) {
  _err << NAME << ": " << message << "\n";
  return EXIT_FAILED;
}

int DataTool::Usage(const std::string& message) {
  _err << NAME << ": " << message << "\n"
       << "Try '" << NAME << " --help'.\n";
  return EXIT_USAGE;
}

// Asks DataFolder anew on each call, so a path fetched before Main handles --data-dir may point to
// another folder than one fetched later.
std::filesystem::path DataTool::PrefsFile() const {
  return engine::DataFolder::Path() / engine::FilePrefsStore::FILE_NAME;
}

bool DataTool::MayWrite(const engine::FilePrefsStore& store) {
  switch (store.FolderAccess()) {
    case engine::EPrefsFolderAccess::Busy:
      Fail("the data folder " + store.Folder().string() +
           " is in use by another program (the game, or another highnoon-data); nothing changed. Close it and try "
           "again.");
      return false;
    case engine::EPrefsFolderAccess::Unsafe:
      Fail("refusing to write to the data folder " + store.Folder().string() +
           ": it belongs to another user or others can write to it; nothing changed");
      return false;
    default:
      return store.MayWrite();
  }
}

void DataTool::PrintHelp() {
  _out << "Usage: " << NAME << " [--data-dir DIR] COMMAND [ARGUMENTS]\n\n"
       << "Looks into and edits the player's data on this machine.\n\n"
       << "Commands:\n";
  std::size_t width = 0;
  // The widest head sets the column, so the subtraction below cannot wrap around. With a width of
  // 30, a head of 12 characters gets 20 spaces: 18 to fill up and 2 as a gap.
  for (const auto& c : _commands) width = std::max(width, (Join(c.words) + " " + c.arguments).size());
  for (const auto& c : _commands) {
    std::string head = Join(c.words) + " " + c.arguments;
    _out << "  " << head << std::string(width - head.size() + 2, ' ') << c.summary << "\n";
  }
  _out << "\nOptions:\n"
       << "  --data-dir DIR  the data folder (default: $" << engine::DataFolder::EnvironmentVariable()
       << ", else $XDG_DATA_HOME/highnoon,\n"
       << "                  else ~/.local/share/highnoon); now " << engine::DataFolder::Path().string() << "\n"
       << "  -h, --help      this help\n\n"
       << "Exit status: 0 done, 1 the work failed, 2 wrong command line (nothing was changed).\n"
       << "While the game runs it holds the data folder: commands that change the data refuse to, and say so.\n";
}

int DataTool::Main(int argc, char** argv) {
  std::vector<std::string> args;
  bool options = true;
  bool help = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (options && a == "--") {
      // Everything after "--" is an argument, which is how a value such as "-h" can reach a
      // command.
      options = false;
    } else if (options && (a == "-h" || a == "--help")) {
      // Only noted here: a --data-dir further along must still take effect, because the help
      // prints the current folder. A usage error found later in the loop wins over the help.
      help = true;
    } else if (options && (a == "--data-dir" || a.rfind("--data-dir=", 0) == 0)) {
      std::string dir;
      if (a == "--data-dir") {
        if (i + 1 >= argc) return Usage("--data-dir needs a folder");
        dir = argv[++i];
      } else {
        dir = a.substr(std::string("--data-dir=").size());
      }
      if (dir.empty()) return Usage("--data-dir needs a folder");
      engine::DataFolder::SetPath(dir);
    } else if (options && args.empty() && a.size() > 1 && a[0] == '-') {
      // Past the command's first word, a dash starts an argument (a negative number, say).
      return Usage("unknown option '" + a + "'");
    } else {
      args.push_back(a);
    }
  }
  if (help) {
    PrintHelp();
    return EXIT_OK;
  }
  if (args.empty()) return Usage("no command given");

  // The command with the longest run of matching words.
  const Command* best = nullptr;
  for (const auto& c : _commands) {
    // A later command has to match more words to replace `best`, so between equals the one added
    // first stays.
    if (c.words.size() > args.size() || (best && best->words.size() >= c.words.size())) continue;
    if (std::equal(c.words.begin(), c.words.end(), args.begin())) best = &c;
  }
  if (!best) {
    std::string subcommands;
    for (const auto& c : _commands)
      if (c.words.size() > 1 && c.words.front() == args.front())
        subcommands += (subcommands.empty() ? "" : ", ") + c.words[1];
    if (subcommands.empty()) return Usage("unknown command '" + args.front() + "'");
    return Usage("'" + args.front() + "' takes one of: " + subcommands);
  }
  // The command sees just what follows its own words: "cloud show Save1" passes {"Save1"}.
  std::vector<std::string> rest(args.begin() + static_cast<std::ptrdiff_t>(best->words.size()), args.end());
  int code = EXIT_OK;
  try {
    // `best` points into _commands, so a running command must not call Add: the vector could
    // reallocate under it.
    code = best->run(*this, rest);
  } catch (const std::exception& e) {
    code = Fail(std::string("unexpected failure: ") + e.what());
  }
  // What went to standard output is part of the work (a redirected export, say): a full disk or a
  // closed pipe there is a failure, not a success with nothing in the file.
  errno = 0;
  _out.flush();
  if (!_out) {
    // Saved before anything else can overwrite it. It stays 0 when the stream had failed before
    // this flush, and the message then gives no reason.
    int err = errno;
    // Clears the error state so that the stream can be used again by whoever owns it.
    _out.clear();
    return Fail(std::string("cannot write the output") + (err ? std::string(": ") + std::strerror(err) : ""));
  }
  return code;
}

}  // namespace tool
