#pragma once
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace tool {

// highnoon-navbake: bakes the navigation mesh of scene files. Exit codes: 0 done, 1 some scene
// could not be loaded, baked or written, 2 a wrong command line (nothing done).
class NavBakeTool {
 public:
  static constexpr int EXIT_OK = 0;
  static constexpr int EXIT_FAILED = 1;
  static constexpr int EXIT_USAGE = 2;

  NavBakeTool(std::ostream& out, std::ostream& err) : _out(out), _err(err) {}
  int Main(int argc, char** argv);

 private:
  struct Options {
    std::vector<std::filesystem::path> scenes;
    std::filesystem::path out;
    bool stats = false;
    bool verbose = false;
  };

  int Usage(const std::string& message);
  void Help();
  // Loads, bakes, writes and describes one scene; false when it failed.
  bool BakeScene(const std::filesystem::path& file, const Options& options);

  std::ostream& _out;
  std::ostream& _err;
};

}  // namespace tool
