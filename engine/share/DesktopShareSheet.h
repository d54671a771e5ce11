#pragma once
#include <functional>
#include <string>

#include "engine/share/IShareSheet.h"

namespace engine {

// The share sheet of a desktop: each file goes to the desktop's opener (the program that opens a
// file with the user's chosen application), run directly, without a shell, with the file's whole
// path as its one argument (a relative name is taken from the working folder, so that none can read
// as an option, as "-shot.png" would); the opener's end is awaited off the main thread, and a
// failure is logged. With no opener, the whole path of each file is printed, so the player can pick
// it up by hand.
class DesktopShareSheet final : public IShareSheet {
 public:
  static constexpr const char* DEFAULT_OPENER = "xdg-open";
  using Print = std::function<void(const std::string& line)>;

  // `opener`: a program name looked up on PATH, or a path; empty for none. `print` writes a line
  // for the player (standard output when empty).
  explicit DesktopShareSheet(std::string opener = DEFAULT_OPENER, Print print = {});

  bool Open(const ShareRequest& request) override;

  // The opener's full path, or empty when there is none.
  std::string FindOpener() const;

 private:
  bool Launch(const std::string& program, const std::string& file) const;

  std::string _opener;
  Print _print;
};

}  // namespace engine
