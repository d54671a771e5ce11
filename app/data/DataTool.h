#pragma once
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace engine {
class FilePrefsStore;
}

namespace tool {

// Exit codes of the tool.
constexpr int EXIT_OK = 0;
constexpr int EXIT_FAILED = 1;  // the input was understood, the work could not be done
constexpr int EXIT_USAGE = 2;   // the command line was wrong; nothing was done

// The command-line frame: global options, a registry of commands named by one or more words, help.
// A new command is one Add() call.
class DataTool {
 public:
  using Run = std::function<int(DataTool& tool, const std::vector<std::string>& args)>;
  struct Command {
    std::vector<std::string> words;  // "prefs", "dump"
    std::string arguments;           // "KEY TYPE VALUE", for the help
    std::string summary;
    Run run;
  };

  DataTool(std::ostream& out, std::ostream& err, std::istream& in) : _out(out), _err(err), _in(in) {}

  void Add(Command command) { _commands.push_back(std::move(command)); }
  int Main(int argc, char** argv);

  std::ostream& Out() { return _out; }
  std::istream& In() { return _in; }
  // Reports a failure of the work; EXIT_FAILED.
  int Fail(const std::string& message);
  // Reports a wrong command line with a pointer to the help; EXIT_USAGE.
  int Usage(const std::string& message);
  // The preference file of the chosen data folder.
  std::filesystem::path PrefsFile() const;
  // Whether the data may be changed through `store` (opened for writing); when not (another program
  // holds the data folder, or the folder is not the user's own), reports why and answers false.
  bool MayWrite(const engine::FilePrefsStore& store);

 private:
  void PrintHelp();

  std::ostream& _out;
  std::ostream& _err;
  std::istream& _in;
  std::vector<Command> _commands;
};

// The command groups, each in its own file.
void AddPrefsCommands(DataTool& tool);
void AddCipherCommands(DataTool& tool);
void AddPayloadCommands(DataTool& tool);
void AddCloudCommands(DataTool& tool);

}  // namespace tool
