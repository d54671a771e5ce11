#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/share/IShareSheet.h"

namespace engine {

// A share sheet for tests: records every request with what each file held when the sheet opened,
// and answers as the script says.
class ScriptedShareSheet final : public IShareSheet {
 public:
  struct Opened {
    ShareRequest request;
    // Each file's bytes at the moment the sheet opened; none for a file that was not there.
    std::vector<std::optional<std::string>> contents;
  };

  void SetOpenResult(bool opens) { _opens = opens; }
  const std::vector<Opened>& Requests() const { return _requests; }

  bool Open(const ShareRequest& request) override;

 private:
  bool _opens = true;
  std::vector<Opened> _requests;
};

}  // namespace engine
